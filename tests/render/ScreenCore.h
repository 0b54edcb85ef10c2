#pragma once
// An application object with a screen of the test's choosing, installed as
// the one application object for its lifetime; the one it stood in for comes
// back afterwards.

#include "core/NCore.h"

class ScreenCore : public NCore
{
public:
    ScreenCore() : previous(NCore::Instance) { NCore::Instance = this; }
    ~ScreenCore() override { NCore::Instance = previous; }

    int GetGameWidth() const override { return width; }
    int GetGameHeight() const override { return height; }
    float GetGameAspect() const override { return aspect; }
    float GetMenuPixelWidth() const override { return menuPixelWidth; }
    float GetMenuPixelHeight() const override { return menuPixelHeight; }
    float GetMenuBorderX() const override { return menuBorderX; }
    float GetMenuBorderY() const override { return menuBorderY; }
    float GetMenuSlideOffset() override { return slide; }
    NColor8 GetMenuColor() override { return menuColour; }
    void OverrideMenuXOffset(float& offset) override
    {
        if (xOverride)
            xOverride(offset);
    }
    void OverrideMenuYOffset(float& offset) override
    {
        if (yOverride)
            yOverride(offset);
    }

    int width = 0;
    int height = 0;
    float aspect = 0.0f;
    float menuPixelWidth = 0.0f;
    float menuPixelHeight = 0.0f;
    float menuBorderX = 0.0f;
    float menuBorderY = 0.0f;
    // The menu manager's slide and the top menu's offset overrides.
    float slide = 0.0f;
    NColor8 menuColour = NColor8(255, 255, 255, 255);
    void (*xOverride)(float& offset) = nullptr;
    void (*yOverride)(float& offset) = nullptr;

private:
    NCore* previous;
};

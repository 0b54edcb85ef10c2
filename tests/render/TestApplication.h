#pragma once
// An application object for the render tests: it answers the screen values,
// the menu state and the depth backdrop's material from fields a test sets,
// and keeps a registry of resolution-sensitive objects. Installed as
// NCore::Instance for the life of the object.

#include "core/NColor.h"
#include "core/NCore.h"
#include "core/NUtilVector.h"
#include "render/NDepthBackdropMaterial.h"

class TestApplication : public NCore
{
public:
    TestApplication()
    {
        delete NCore::Instance;
        NCore::Instance = this;
    }
    ~TestApplication() override = default;

    // The game size and the back buffer both width x height, unless set apart.
    void SetSize(int width, int height)
    {
        gameWidth = backBufferWidth = width;
        gameHeight = backBufferHeight = height;
        aspect = height > 0 ? float(width) / float(height) : 0.0f;
    }

    int GetGameWidth() const override { return gameWidth; }
    int GetGameHeight() const override { return gameHeight; }
    int GetBackBufferWidth() const override { return backBufferWidth; }
    int GetBackBufferHeight() const override { return backBufferHeight; }
    float GetGameAspect() const override { return aspect; }
    int GetScreenRotation() const override { return rotation; }
    float GetBrightnessFactor() const override { return brightness; }
    float GetFadeOut() const override { return fade; }
    void RegisterResolutionSensitive(NResolutionSensitive* object) override { registry.pushUniqueElement(object); }
    void UnregisterResolutionSensitive(NResolutionSensitive* object) override { registry.removeElement(object); }
    NDepthBackdropMaterial* GetNewDepthBackdropMaterial() override { return new NDepthBackdropMaterial(); }
    float GetDefaultCalibrationScale() override { return calibrationScale; }
    float GetDefaultCalibrationOffset() override { return calibrationOffset; }
    float GetDefaultTitleScreenScale() override { return titleScale; }
    float GetDefaultTitleScreenOffset() override { return titleOffset; }
    NColor8 GetMenuColor() override { return menuColour; }
    float GetMenuSlideOffset() override { return slide; }
    float GetMenuBackdropOpacity() override { return backdropOpacity; }
    void OverrideMenuTitleYOffset(float& offset) override { offset += titleLift; }

    int gameWidth = 0, gameHeight = 0, backBufferWidth = 0, backBufferHeight = 0;
    float aspect = 0.0f;
    int rotation = 0;
    float brightness = 1.0f;
    float fade = 1.0f;
    float calibrationScale = 1.0f, calibrationOffset = 0.0f;
    float titleScale = 1.0f, titleOffset = 0.0f, titleLift = 0.0f;
    NColor8 menuColour = NColor8(255, 255, 255, 255);
    float slide = 0.0f;
    float backdropOpacity = 0.0f;
    NUtilVector<NResolutionSensitive*> registry;
};

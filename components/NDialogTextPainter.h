#pragma once
// NDialogTextPainter: what the dialog consumer measures and draws its texts
// with, so that its layout does not depend on which font stands behind it.
// The application's in-game bitmap font answers it in the game.

class NDialogTextPainter
{
public:
    virtual ~NDialogTextPainter() = default;

    // The height of one line at scale 1.
    virtual float LineHeight() const = 0;
    // Measures bytes of text wrapped at wrapWidth (0: no wrap), stopping before
    // a line that would pass maxHeight (0: no limit). Answers the bytes that
    // fit, with their width and height.
    virtual int Measure(const char* text, int bytes, float wrapWidth, float maxHeight, float& width,
                        float& height) const = 0;
    // Draws bytes of text at (x, y), shadowed, wrapped and limited as measured.
    virtual void Draw(const char* text, int bytes, float x, float y, float wrapWidth, float maxHeight) = 0;
};

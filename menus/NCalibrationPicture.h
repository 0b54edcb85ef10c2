#pragma once
// The full-screen picture a menu shows over the paused game (the brightness
// page's calibration picture, a game's own pictures): a quad spanning clip
// space, placed by its calibration material, drawn in the game's title-screen
// group and hidden until the menu shows it; and the underlay that frames it
// in menu space by the game's calibration scale and offset.

class NCalibrationImageInterface;
class NGameMenu;
class NMenuUnderlay;
class NMesh;

namespace NCalibrationPicture
{
// The hidden quad drawn with material, which it owns from then on, added to
// the title-screen group when the game names one.
NMesh* BuildQuad(NCalibrationImageInterface* material);
// Takes the quad out of its group, deletes its material, its buffers and the
// quad, and leaves quad null. Nothing for a null quad.
void DeleteQuad(NMesh*& quad);
// Centre and size of the frame around a picture of that width / height:
// centred at (512, 384 - offset x 384), scale x 768 x ratio + 160 wide and
// scale x 768 + 128 tall. A ratio of 0 (no picture) leaves the margin alone.
struct Frame
{
    float x;
    float y;
    float width;
    float height;
};
Frame FrameFor(float imageRatio, float scale, float offset);
// Adds the frame for the game's calibration scale and offset to menu, which
// owns it.
NMenuUnderlay* AddFrame(NGameMenu& menu, float imageRatio);
}

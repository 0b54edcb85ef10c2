#pragma once
// Something sized after the screen: it joins the application's registry when
// made, leaves it when destroyed, and is told every new game resolution.

class NResolutionSensitive
{
public:
    // Joins the registry of the application object (made if there is none).
    NResolutionSensitive();
    // A copy is a new object of its own and registers itself.
    NResolutionSensitive(const NResolutionSensitive&);
    NResolutionSensitive& operator=(const NResolutionSensitive&) { return *this; }
    // Leaves the registry, if the application object is still there.
    virtual ~NResolutionSensitive();

    // The game resolution is now width x height.
    virtual void ResolutionChanged(int width, int height) = 0;

    // value x fraction, truncated towards zero: the size of a part of the screen.
    static int Scale(int value, float fraction);
};

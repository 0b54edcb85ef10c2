#pragma once
// Where the scene materials (monitor, sky box, world tiles) read their values
// at every SetParam: the game object's settings and the game camera. Without
// a game object the settings are the preferences' defaults and there is no
// camera.

#include "core/NHashedString.h"

class NCamera;
class NShaderParamMapping;

struct SceneMaterialSettings
{
    float borderBrightness = 0.6f;
    float specularLight = 1.0f;
    bool egaMode = false;
};

SceneMaterialSettings ReadSceneMaterialSettings();
// The application's game camera (NBaseGame::GetCamera), or null.
NCamera* SceneMaterialCamera();

// "nearPlaneDepth" and "invNearFarPlaneDepth" from the game camera. True when
// the name is one of the two (answered, or left unset without a camera:
// then it is neither set nor passed on); answered tells which.
bool AnswerCameraDepth(NShaderParamMapping* mapping, bool& answered);

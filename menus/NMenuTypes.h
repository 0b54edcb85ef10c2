#pragma once
// The vocabulary shared by the menu manager, its menus and their buttons:
// the numbered messages, the navigation and fade states, the selection
// directions, the pin points, the mouse payload, and the interface every
// receiver of messages implements.

#include <cstdint>

// The numbers matter: a plain button hands only codes above 11 to its menu.
enum EMenuMessage : int32_t
{
    MenuMsg_InputBegin = 2,
    MenuMsg_InputEnd = 3,
    MenuMsg_Up = 4,
    MenuMsg_Down = 5,
    MenuMsg_Left = 6,
    MenuMsg_Right = 7,
    MenuMsg_Next = 8,
    MenuMsg_Accept = 9,
    MenuMsg_Cancel = 10,
    MenuMsg_Mouse = 11,
    MenuMsg_Opened = 14,
    MenuMsg_Closing = 15,
    MenuMsg_Revealed = 16,
    MenuMsg_FadeOutDone = 17,
    MenuMsg_FadeInDone = 18,
    MenuMsg_Covered = 19,
    MenuMsg_Update = 20,
    MenuMsg_BeginEditing = 21,
    MenuMsg_EndEditing = 22,
};

// Which way a menu change slides; other values give no slide.
enum MenuNavigation : int32_t
{
    MenuNav_Forward = 0,
    MenuNav_Back = 1,
};

enum MenuState : int32_t
{
    MenuState_Idle = 0,
    MenuState_FadingIn = 1,
    MenuState_FadingOut = 2,
};

enum EMoveDirection : int32_t
{
    MoveDir_Up = 0,
    MoveDir_Down = 1,
    MoveDir_Left = 2,
    MoveDir_Right = 3,
    MoveDir_Next = 4,
};

// Which point of a rectangle its position names; anything else is the centre.
enum EPinLocation : int32_t
{
    Pin_Center = 0,
    Pin_TopLeft = 1,
    Pin_Top = 2,
    Pin_TopRight = 3,
    Pin_Left = 4,
    Pin_Right = 5,
    Pin_BottomLeft = 6,
    Pin_Bottom = 7,
    Pin_BottomRight = 8,
};

// The data of MenuMsg_Mouse: the game mouse position and whether it clicked.
struct MenuMouseData
{
    float x = 0.0f;
    float y = 0.0f;
    bool clicked = false;
};

// Top-left corner of a w x h rectangle whose pin point is (x, y), rounded
// down to whole units.
struct MenuCorner
{
    float left;
    float top;
};
MenuCorner PinnedCorner(EPinLocation pin, float x, float y, float w, float h);

class NGameMenu;

// Anything the manager sends messages to: a menu, or the button it edits.
class NMenuInputHandler
{
public:
    NMenuInputHandler() = default;
    NMenuInputHandler(const NMenuInputHandler&) = delete;
    NMenuInputHandler& operator=(const NMenuInputHandler&) = delete;
    virtual ~NMenuInputHandler() = default;
    virtual void Handle(const EMenuMessage& code, void* data) = 0;

    // For a button, the menu it belongs to; null for a menu.
    NGameMenu* Owner = nullptr;
};

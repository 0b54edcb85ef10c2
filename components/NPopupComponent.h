#pragma once
// NPopupComponent: short text messages shown one at a time at the bottom of
// the screen over a backdrop panel, each for 5 seconds of Tick time with a
// half-second fade in and out. Messages wait in a queue; only the front one
// counts down, and it goes once its time is below 0.
//
// The owner queues (QueueMessage), advances (Tick) and draws (Render): the
// component neither ticks nor draws by itself. Render places the front
// message in the 4:3 area centred on the screen, at a text scale of half the
// screen height over 768, one line height in from that area's left edge and
// one line height up from the bottom, with a black shadow 2 pixels right and
// down, wrapped to the area less a line height each side.
//
// The backdrop is the game's persistent entity "Popup Backdrop" when it is an
// "NPopupBackdrop": its renderable filed under the null name is shown while a
// message is, its material asks this component for "BackdropOpacity", and
// the material's panel (NPopupBackdropPanel) is sized to span the 4:3 area
// and cover the text with a line height above and below.

#include "content/NDefFile.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilVector.h"
#include "entity/NSerialComponent.h"
#include "render/NShaderParamInformant.h"

class NRenderableInterface;

// What a popup backdrop's material holds besides its shader work: the
// panel's size as parts of the screen's width and height. The material of
// the backdrop's renderable derives from it beside its material class.
class NPopupBackdropPanel
{
public:
    virtual ~NPopupBackdropPanel() = default;
    float widthFraction = 0.0f;
    float heightFraction = 0.0f;
};

struct PopupMessage
{
    NString text;
    float remaining = 5.0f; // seconds
};

class NPopupComponent : public NSerialComponent, public NShaderParamInformant
{
    N_RTTI_CLASS(NPopupComponent, NSerialComponent)

public:
    static constexpr float ShowTime = 5.0f;
    static constexpr float FadeTime = 0.5f;

    // Shows the backdrop's renderable and links its material to this component.
    NPopupComponent();
    // Hides the backdrop's renderable and unlinks its material.
    ~NPopupComponent() override;

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // Appends a message with 5 seconds to go.
    void QueueMessage(const NString& text);
    // The front message's time runs down by dt; below 0 it goes.
    void Tick(float dt);
    // 0 with an empty queue; fading in over the first half second, out over
    // the last, 1 between.
    float GetOpacity() const;
    // "BackdropOpacity": GetOpacity(); anything else goes to the deferred informant.
    bool SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first) override;
    // Draws the front message with the game's default font and updates the backdrop.
    void Render();

    // The backdrop's renderable when the backdrop entity exists and is one;
    // never adds an entry to the game's persistent entities.
    static NRenderableInterface* FindBackdrop();

    NUtilVector<PopupMessage> messages;
};

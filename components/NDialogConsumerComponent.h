#pragma once
// NDialogConsumerComponent: the listening side of a conversation. It shows
// what a dialog provider says: a page of text revealed like a typewriter,
// paged when it does not fit its box, the options with a selection marker
// and an accept prompt; it stills the game world while a page shows, and
// closes the conversation (the provider's "OnClosed", the deferred action
// lines, the closed callback).

#include <cstdint>

#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilVector.h"
#include "entity/NDialogComponent.h"
#include "entity/NSerialComponent.h"
#include "input/NCachedControlString.h"

class NDefinedComponent;
class NDialogTextPainter;
class NEntity;

// Where the box stands: 0 near the top, 1 ending at 192; others at the top edge.
enum DialogAnchor : int32_t
{
    DialogAnchor_Top = 0,
    DialogAnchor_Bottom = 1,
};

class NDialogConsumerComponent : public NSerialComponent
{
    N_RTTI_CLASS(NDialogConsumerComponent, NSerialComponent)

public:
    using DialogOption = NDialogProviderComponent::DialogOption;
    using ClosedCallback = void (*)(NEntity* owner);

    // The drawing canvas, in units.
    static constexpr float CanvasWidth = 256.0f;
    static constexpr float CanvasHeight = 224.0f;
    // Reveal speed, in characters per second, when the provider sets none.
    static constexpr float DefaultRevealSpeed = 64.0f;
    static constexpr float TalkyVolume = 0.65f;

    // What one Render laid out; positions floored to whole units.
    struct Layout
    {
        float lineHeight = 0.0f;
        float boxLeft = 0.0f;
        float textX = 0.0f;
        float textY = 0.0f;
        float wrapWidth = 0.0f;
        float maxHeight = 0.0f;
        float textHeight = 0.0f;
        float optionHeight = 0.0f;
        // The values the dialog backdrop is given.
        bool backdropVisible = false;
        float backdropWidth = 0.0f;
        float backdropHeight = 0.0f;
        DialogAnchor anchor = DialogAnchor_Top;
    };

    // Installs the provider's hook for deferred action lines.
    NDialogConsumerComponent();
    ~NDialogConsumerComponent() override;

    // The creation callback for the tag "DialogConsumer" (the start-up code
    // registers it with the definition applicator).
    static NDefinedComponent* Create(NEntity* entity, NHashedString tag);
    // The provider's deferred-action hook: the line is kept by the consumer
    // of the entity the handle names (the consumer itself or its entity), and
    // run when its conversation closes.
    static void DeferAction(NHandle consumer, const NString& line);

    NHashedString GetSerialDataTag() const override;
    // Nothing is saved.
    void CollateSerialData(NDefFileNode& node) override;

    // Binds the provider (null unbinds) and shows its current text.
    void SetProvider(NDialogProviderComponent* provider);
    // The provider's options, or the component's own while no provider
    // resolves or a page of overflow is pending.
    NUtilVector<DialogOption>& GetOptions();
    // One typewriter step on the application's frame time.
    void Tick();
    // The player's "next": reveals the page, shows the pending page or asks
    // the provider for the next line. False when the conversation closed.
    bool AdvanceDialog();
    // Ends the conversation.
    void CloseDialog();
    // Lays out and draws the box with the application's in-game font; without
    // that font nothing is drawn. The game world stands still while a page shows.
    void Render(DialogAnchor anchor);
    // The same with the given painter; answers the layout.
    Layout Render(NDialogTextPainter& painter, DialogAnchor anchor);

    void SetClosedCallback(ClosedCallback callback) { closedCallback = callback; }
    ClosedCallback GetClosedCallback() const { return closedCallback; }

    // Characters the page may reveal: the page less its overflow.
    int RevealLimit() const;

    ClosedCallback closedCallback = nullptr;
    NHandle providerHandle;
    NString pageText;
    float revealProgress = 0.0f;
    int32_t revealedChars = 0;
    NString overflowText;
    int32_t selectedOption = -1;
    NUtilVector<DialogOption> ownOptions;
    NUtilVector<NString> deferredActions;
    NCachedControlString acceptPrompt;

private:
    NDialogProviderComponent* Provider() const;
    // A new page (or none): nothing revealed, nothing measured.
    void ResetReveal();
    // Stills the game world while a page shows and gives it back the time
    // scale it had, once, when the page goes.
    void HoldGameTime();

    // Render has cut the overflow of the page shown now.
    bool pageMeasured = false;
    bool holdingGameTime = false;
    float heldTimeScale = 1.0f;
};

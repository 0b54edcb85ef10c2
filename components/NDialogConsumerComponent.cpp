/*
 * Drives the listening side of a conversation frame by frame. SetProvider copies the provider's
 * text into pageText. Tick reveals it over time. Render measures the page, cuts what does not fit
 * into overflowText, and draws the text, options and prompt. AdvanceDialog steps from a full
 * reveal to the overflow page and then to the provider's next line. Each new page resets the
 * reveal state, and CloseDialog runs the close event and the deferred lines before the closed
 * callback.
 */
#include "components/NDialogConsumerComponent.h"

#include <algorithm>
#include <cmath>

#include "app/NBaseGame.h"
#include "audio/NAudioInterface.h"
#include "audio/NAudioMgr.h"
#include "components/NDialogFontPainter.h"
#include "components/NDialogTextPainter.h"
#include "core/NCore.h"
#include "entity/NDefinedComponent.h"
#include "entity/NEntity.h"
#include "input/NEngineControls.h"

NDialogConsumerComponent::NDialogConsumerComponent()
{
    // Each construction sets the provider's static hook to the same function, so any number of
    // consumers leaves one hook in place.
    NDialogProviderComponent::DeferToConsumer = &NDialogConsumerComponent::DeferAction;
}

NDialogConsumerComponent::~NDialogConsumerComponent() = default;

NDefinedComponent* NDialogConsumerComponent::Create(NEntity* entity, NHashedString tag)
{
    static const NHashedString creationTag("DialogConsumer");
    if (entity == nullptr || tag != creationTag)
        return nullptr;
    return entity->AddComponent<NDialogConsumerComponent>();
}

void NDialogConsumerComponent::DeferAction(NHandle consumer, const NString& line)
{
    // A handle that no longer resolves to a consumer drops the line silently.
    if (NDialogConsumerComponent* const self = Resolve<NDialogConsumerComponent>(consumer.Get()))
        self->deferredActions.push(line);
}

NHashedString NDialogConsumerComponent::GetSerialDataTag() const
{
    static const NHashedString tag("DialogConsumer");
    return tag;
}

void NDialogConsumerComponent::CollateSerialData(NDefFileNode&) {}

NDialogProviderComponent* NDialogConsumerComponent::Provider() const
{
    return Cast<NDialogProviderComponent>(providerHandle.Get());
}

// Counts characters, not bytes: a 40-character page with 12 characters cut off as overflow may
// reveal 28.
int NDialogConsumerComponent::RevealLimit() const { return pageText.GetCharCount() - overflowText.GetCharCount(); }

void NDialogConsumerComponent::ResetReveal()
{
    revealProgress = 0.0f;
    revealedChars = 0;
    pageMeasured = false;
}

NUtilVector<NDialogConsumerComponent::DialogOption>& NDialogConsumerComponent::GetOptions()
{
    NDialogProviderComponent* const provider = Provider();
    // The provider's options stay behind ownOptions while overflow is pending, so its choices
    // belong only to a page's last part.
    if (provider == nullptr || overflowText.GetLength() > 0)
        return ownOptions;
    return provider->options;
}

void NDialogConsumerComponent::SetProvider(NDialogProviderComponent* provider)
{
    // Kept as a handle and read back through Provider(), so a provider that is gone counts as
    // none.
    providerHandle = provider != nullptr ? provider->GetHandle() : NHandle();
    if (Provider() == nullptr)
        return;
    pageText = provider->dialogText;
    ResetReveal();
    provider->consumerHandle = GetHandle();
    if (GetOptions().count > 0)
        selectedOption = provider->defaultOption;
}

void NDialogConsumerComponent::Tick()
{
    const int limit = RevealLimit();
    // Stops once everything up to the cut is shown, so the cue and sound below play on every frame
    // while the reveal is unfinished, even a frame that adds no character.
    if (pageText.GetLength() == 0 || revealedChars >= limit)
        return;
    const NDialogProviderComponent* const provider = Provider();
    const float speed = provider != nullptr && provider->revealSpeed > 0.0f ? provider->revealSpeed
                                                                            : DefaultRevealSpeed;
    NCore* const core = NCore::GetInstance();
    // Progress keeps its fraction across frames: at 64 characters a second and a 0.016 frame, each
    // frame adds 1.024.
    revealProgress += speed * (core != nullptr ? core->frameDelta : 0.0f);
    const int revealed = static_cast<int>(revealProgress);
    DialogAudioCue cue = DialogAudio_Typewriter;
    // Reaching the limit clamps to it and swaps the typewriter cue for the page-shown cue, once,
    // since the next Tick returns early.
    if (revealed < limit)
        revealedChars = revealed;
    else
    {
        revealedChars = limit;
        cue = DialogAudio_PageShown;
    }
    if (core != nullptr)
        core->PlayDialogAudio(cue);
    static const NHashedString talky("Talky");
    if (NAudioInterface* const sound = NAudioMgr::GetInstance()->PlaySound(talky, false))
        sound->SetVolume(TalkyVolume);
}

bool NDialogConsumerComponent::AdvanceDialog()
{
    const int limit = RevealLimit();
    // First stage: show the rest of the page at once and keep the progress in step with it.
    if (revealedChars < limit)
    {
        revealedChars = limit;
        revealProgress = static_cast<float>(limit);
        if (NCore* const core = NCore::GetInstance())
            core->PlayDialogAudio(DialogAudio_PageShown);
        return true;
    }
    // Second stage: the cut-off part becomes its own page, to be measured and cut again by the
    // next Render.
    if (overflowText.GetLength() > 0)
    {
        pageText = overflowText;
        ResetReveal();
        overflowText = NString();
        return true;
    }
    NDialogProviderComponent* provider = Provider();
    // Last stage: with no provider, or no next line from it, the conversation ends and the answer
    // is false.
    if (provider == nullptr || !provider->AdvanceDialog(selectedOption, false, false))
    {
        CloseDialog();
        return false;
    }
    // The provider's walk runs logic, which may end the provider.
    provider = Provider();
    pageText = provider != nullptr ? provider->dialogText : NString();
    ResetReveal();
    if (GetOptions().count > 0)
        selectedOption = provider != nullptr ? provider->defaultOption : 0;
    else
        selectedOption = -1;
    return true;
}

void NDialogConsumerComponent::CloseDialog()
{
    // Handles are copied before the state is cleared, since the event and lines below need them
    // and may destroy this component.
    const NHandle self = GetHandle();
    const NHandle providerKey = providerHandle;
    NDialogProviderComponent* provider = Provider();
    providerHandle = NHandle();
    pageText = NString();
    overflowText = NString();
    ResetReveal();
    selectedOption = -1;

    if (provider != nullptr)
    {
        static const NHashedString onClosed("OnClosed");
        provider->RunEvent(onClosed, providerKey, self);
        // The event's logic may have ended the provider.
        provider = Cast<NDialogProviderComponent>(providerKey.Get());
        if (provider != nullptr)
            provider->consumerHandle = NHandle();
    }

    // Taken out first: the lines may start and close another conversation.
    NUtilVector<NString> lines;
    lines.copyFrom(deferredActions);
    deferredActions.clear();
    // Each line runs with the old provider's handle and this consumer's, even after the provider
    // has ended.
    for (const NString& line : lines)
        NDefinedComponent::Logic.Action(line, providerKey, self);

    // The closed callback is skipped when the provider ended during the event or this consumer is
    // gone after the lines.
    if (provider == nullptr || self.Get() == nullptr)
        return;
    if (const ClosedCallback callback = GetClosedCallback())
        callback(GetOwner());
}

void NDialogConsumerComponent::HoldGameTime()
{
    NCore* const core = NCore::GetInstance();
    if (core == nullptr)
        return;
    // The scale is saved only on the first held frame, so later calls while the page shows keep
    // the original value rather than the zero.
    if (pageText.GetLength() > 0)
    {
        if (!holdingGameTime)
        {
            heldTimeScale = core->gameTimeScale;
            holdingGameTime = true;
        }
        core->gameTimeScale = 0.0f;
    }
    else if (holdingGameTime)
    {
        // Restores once on the first Render after the page goes, for example 1.0 saved, 0 while
        // shown, then 1.0 again.
        core->gameTimeScale = heldTimeScale;
        holdingGameTime = false;
    }
}

void NDialogConsumerComponent::Render(DialogAnchor anchor)
{
    NBaseGame* const game = NBaseGame::GetInstance();
    NFont* const font = game != nullptr ? game->GetDefaultInGameFont() : nullptr;
    if (font == nullptr)
    {
        // Nothing to draw with; the game time is still held and given back.
        HoldGameTime();
        return;
    }
    NDialogFontPainter painter(*font);
    Render(painter, anchor);
}

NDialogConsumerComponent::Layout NDialogConsumerComponent::Render(NDialogTextPainter& painter, DialogAnchor anchor)
{
    const NDialogProviderComponent* const provider = Provider();
    const int32_t boxWidth = provider != nullptr ? provider->boxWidth : -1;
    const int32_t maxLines = provider != nullptr ? provider->maxLines : -1;
    const float L = painter.LineHeight();

    Layout layout;
    layout.lineHeight = L;
    layout.anchor = anchor;
    // Each boxWidth unit is 8 units: 20 gives W 160, x0 48 and, with L 8, textX 56 and wrapWidth
    // 144; unset gives W 208 and x0 24.
    const float W = boxWidth > 0 ? 8.0f * static_cast<float>(boxWidth) : 208.0f;
    const float x0 = (CanvasWidth - W) / 2.0f;
    // The box is centred, so a narrower box moves the text by half the width
    // it lost and no more.
    const float textX = std::floor(x0 + L);
    layout.boxLeft = std::floor(x0);
    layout.textX = textX;
    layout.wrapWidth = W - 2.0f * L;
    // Each line takes two line heights, so maxLines 3 gives (6 - 0.5) * L, the same 5.5 * L as the
    // default.
    layout.maxHeight = maxLines > 0 ? (2.0f * static_cast<float>(maxLines) - 0.5f) * L : 5.5f * L;

    float H = 0.0f;
    float OH = 0.0f;
    if (pageText.GetLength() > 0)
    {
        float measuredWidth = 0.0f;
        const int fits = painter.Measure(pageText.c_str(), pageText.GetLength(), layout.wrapWidth, layout.maxHeight,
                                         measuredWidth, H);
        // The overflow is the end of the page: on the page measured before,
        // the same length is the same text, so a page drawn frame after frame
        // is not cut again.
        const int rest = fits < pageText.GetLength() ? pageText.GetLength() - fits : 0;
        if (!pageMeasured || std::max(overflowText.GetLength(), 0) != rest)
            overflowText = rest > 0 ? pageText.Right(rest) : NString();
        pageMeasured = true;
        if (provider != nullptr)
            H = std::max(H, (2.0f * static_cast<float>(std::max(provider->minLines, 0)) - 1.0f) * L);

        NUtilVector<DialogOption>& options = GetOptions();
        if (options.count > 0)
            OH = 2.0f * static_cast<float>(options.count) * L;
        float Y = 0.0f;
        // Top starts at 32, Bottom ends the box and its options at 192, and any other anchor
        // starts at 0.
        if (anchor == DialogAnchor_Top)
            Y = 32.0f;
        else if (anchor == DialogAnchor_Bottom)
            Y = 192.0f - H - OH;
        Y = std::floor(Y);
        layout.textY = Y;

        painter.Draw(pageText.c_str(), pageText.PercToRealLen(revealedChars), textX, Y, layout.wrapWidth,
                     layout.maxHeight);

        // While overflow is cut off, revealedChars stays below the page's character count, so the
        // options wait for the last page.
        if (options.count > 0 && revealedChars >= pageText.GetCharCount())
        {
            static const char marker[] = "\xC2\xBB ";
            float markerWidth = 0.0f;
            float markerHeight = 0.0f;
            painter.Measure(marker, static_cast<int>(sizeof marker - 1), 0.0f, 0.0f, markerWidth, markerHeight);
            for (uint32_t i = 0; i < options.count; ++i)
            {
                // Row i sits at Y + H + (2i + 1) * L, one blank line apart; with L 8 the first is
                // 8 below the text.
                const float rowY = std::floor(Y + H + (2.0f * static_cast<float>(i) + 1.0f) * L);
                if (static_cast<int32_t>(i) == selectedOption)
                    painter.Draw(marker, static_cast<int>(sizeof marker - 1), textX, rowY, 0.0f, 0.0f);
                const NString& text = options[i].text;
                painter.Draw(text.c_str(), text.GetLength(), std::floor(textX + markerWidth), rowY,
                             layout.wrapWidth, 1.5f * L);
            }
        }

        static const NHashedString accept("Accept");
        acceptPrompt.Set(NEngineControls::Menus(), accept, true);
        const NString& prompt = acceptPrompt.GetString(nullptr);
        float promptWidth = 0.0f;
        float promptHeight = 0.0f;
        painter.Measure(prompt.c_str(), prompt.GetLength(), 0.0f, 0.0f, promptWidth, promptHeight);
        // With x0 24 and L 8, the prompt's left edge is 236 minus its width.
        const float promptX = std::floor((CanvasWidth - x0 - L - promptWidth) + 12.0f);
        const float promptY = std::floor((Y + H + OH + 3.0f * L) - 20.0f);
        painter.Draw(prompt.c_str(), prompt.GetLength(), promptX, promptY, layout.wrapWidth, 1.5f * L);
    }
    layout.textHeight = H;
    layout.optionHeight = OH;

    layout.backdropVisible = pageText.GetLength() > 0;
    // The fractions are of the canvas: boxWidth 20 gives 22 * 8 / 256 = 0.6875; the unset 0.875
    // equals boxWidth 26.
    layout.backdropWidth = boxWidth > 0 ? static_cast<float>(boxWidth + 2) * 8.0f / CanvasWidth : 0.875f;
    layout.backdropHeight = (OH + H + 4.0f * L) / CanvasHeight;
    // Runs on every Render, even without a page, so the held time scale comes back on the first
    // frame after the page is gone.
    HoldGameTime();
    return layout;
}

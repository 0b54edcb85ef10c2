/*
 * Shows queued text messages one at a time over a shared backdrop entity, fading each by the front
 * message's remaining time. The constructor shows the backdrop and points its material's deferred
 * informant here, so the material's parameter requests reach this component; the destructor undoes
 * both. The owner must call Tick to count down and Render each frame, and GetOpacity feeds both
 * the text alpha and the backdrop's parameter.
 */
#include "components/NPopupComponent.h"

#include <algorithm>

#include "app/NBaseGame.h"
#include "components/NRenderableComponent.h"
#include "core/NColor.h"
#include "entity/NEntity.h"
#include "render/NFont.h"
#include "render/NMaterialInterface.h"
#include "render/NRenderableInterface.h"
#include "render/NShaderParams.h"

namespace
{
// A cross-cast: the backdrop's material is expected to derive from its material class and from
// NPopupBackdropPanel; null comes back when it does not.
NPopupBackdropPanel* PanelOf(const NRenderableInterface* backdrop)
{
    return backdrop != nullptr ? dynamic_cast<NPopupBackdropPanel*>(backdrop->GetMaterial()) : nullptr;
}
} // namespace

NPopupComponent::NPopupComponent()
{
    NRenderableInterface* const backdrop = FindBackdrop();
    // Without a core or a matching backdrop entity, the popup still queues and draws its text,
    // only with no panel behind it.
    if (backdrop == nullptr)
        return;
    backdrop->visible = true;
    if (NMaterialInterface* const material = backdrop->GetMaterial())
        material->SetDeferredSPI(this);
}

NPopupComponent::~NPopupComponent()
{
    NRenderableInterface* const backdrop = FindBackdrop();
    if (backdrop == nullptr)
        return;
    backdrop->visible = false;
    // Only its own link: a later popup may have linked the material since.
    NMaterialInterface* const material = backdrop->GetMaterial();
    if (material != nullptr && material->GetDeferredSPI() == this)
        material->SetDeferredSPI(nullptr);
}

NHashedString NPopupComponent::GetSerialDataTag() const
{
    static const NHashedString tag("Popup");
    return tag;
}

void NPopupComponent::CollateSerialData(NDefFileNode&) {}

NRenderableInterface* NPopupComponent::FindBackdrop()
{
    NCore* const core = NCore::Instance;
    if (core == nullptr)
        return nullptr;
    static const NHashedString name("Popup Backdrop");
    static const NHashedString backdropClass("NPopupBackdrop");
    // find, not operator[]: asking must not file an empty entry.
    const auto* const entry = core->persistentEntities.find(name);
    if (entry == nullptr || entry->value == nullptr || !entry->value->IsA(backdropClass))
        return nullptr;
    const NRenderableComponent* const renderables = entry->value->GetComponent<NRenderableComponent>();
    return renderables != nullptr ? renderables->GetRenderableByName(gNullStr) : nullptr;
}

void NPopupComponent::QueueMessage(const NString& text)
{
    PopupMessage message;
    message.text = text;
    message.remaining = ShowTime;
    messages.push(message);
}

void NPopupComponent::Tick(float dt)
{
    // Only the front message ages; those behind it keep their full time. It is dropped only once
    // remaining is strictly below 0, so a remaining of exactly 0 survives one more tick.
    if (messages.count == 0)
        return;
    messages[0].remaining -= dt;
    if (messages[0].remaining < 0.0f)
        messages.erase(0, 1);
}

float NPopupComponent::GetOpacity() const
{
    if (messages.count == 0)
        return 0.0f;
    const float r = messages[0].remaining;
    // Worked: remaining 0.25 gives 0.25 / 0.5 = 0.5 on the way out; remaining 4.8 gives (5 - 4.8)
    // / 0.5 = 0.4 on the way in. The clamps keep any result within 0 to 1.
    if (r < FadeTime)
        return std::clamp(r / FadeTime, 0.0f, 1.0f);
    if (r > ShowTime - FadeTime)
        return std::clamp((ShowTime - r) / FadeTime, 0.0f, 1.0f);
    return 1.0f;
}

bool NPopupComponent::SetParam(NShaderParamMapping* mapping, NHashedString passName, NShaderParamInformant* first)
{
    static const NHashedString backdropOpacity("BackdropOpacity");
    if (mapping == nullptr || mapping->GetName() != backdropOpacity)
        return NShaderParamInformant::SetParam(mapping, passName, first);
    mapping->SetFloatValue(GetOpacity());
    return true;
}

void NPopupComponent::Render()
{
    NBaseGame* const game = NBaseGame::GetInstance();
    if (game == nullptr)
        return;
    NFont* const font = game->GetDefaultFont();
    const float W = static_cast<float>(game->GetGameWidth());
    const float H = static_cast<float>(game->GetGameHeight());
    // Worked at 1920 by 1080: s = 1080 / 768 * 0.5 = 0.703125 and v = min(1920, 1440) = 1440. The
    // text then starts at 240 + o, and the panel's widthFraction is 0.75.
    const float s = H / 768.0f * 0.5f;
    const float o = font != nullptr ? static_cast<float>(font->metrics.height) * s : 0.0f;
    const float v = std::min(W, H * 4.0f / 3.0f);
    const float opacity = GetOpacity();

    // h stays 0 with no message or no font, so the panel is then only two line heights tall.
    float h = 0.0f;
    if (messages.count > 0 && font != nullptr)
    {
        const NString& text = messages[0].text;
        const int length = text.GetLength();
        const float wrap = v - 2.0f * o;
        float width = 0.0f;
        font->MeasureText(text.c_str(), length, width, h, s, s, wrap, H, length);
        const NColor8 colour(255, 255, 255, static_cast<unsigned char>(opacity * 255.0f));
        font->DrawShadowedText(text.c_str(), length, (W - v) * 0.5f + o, H - o - h, s, s, colour, colour, false,
                               wrap, H, 2.0f, 2.0f);
    }

    NRenderableInterface* const backdrop = FindBackdrop();
    if (backdrop == nullptr)
        return;
    // Set on every Render, overriding the constructor's show: the backdrop is hidden whenever
    // opacity is 0, which includes an empty queue.
    backdrop->visible = opacity > 0.0f;
    if (NPopupBackdropPanel* const panel = PanelOf(backdrop))
    {
        panel->widthFraction = W > 0.0f ? v / W : 0.0f;
        panel->heightFraction = H > 0.0f ? (h + 2.0f * o) / H : 0.0f;
    }
}

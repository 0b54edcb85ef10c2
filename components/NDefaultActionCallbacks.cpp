/*
 * Looks up the first word of an action line in a tag table filled lazily on first use, and
 * implements each handler. Most handlers resolve token 1 to an entity through the logic core,
 * fetch that entity's component of their class and call one method on it. The variable verbs
 * instead pass NAME and VALUE to a logic-core operation. Helpers in the unnamed namespace share
 * the token checks, the handle re-lookups and the coin build and launch behind "spawn".
 */
#include "components/NDefaultActionCallbacks.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "audio/NAudioMgr.h"
#include "collision/NBasingComponent.h"
#include "collision/NCollisionComponent.h"
#include "collision/NCollisionInterface.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NSpatialComponent.h"
#include "components/NAnimComponent.h"
#include "components/NCheckpointComponent.h"
#include "components/NDialogConsumerComponent.h"
#include "components/NHealthComponent.h"
#include "components/NPickupComponent.h"
#include "components/NRenderableComponent.h"
#include "components/NRespawnComponent.h"
#include "components/NScriptComponent.h"
#include "components/NShadowComponent.h"
#include "components/NTimerComponent.h"
#include "content/NDefMgr.h"
#include "core/NCore.h"
#include "core/NRandom.h"
#include "entity/NDataComponent.h"
#include "entity/NDefinitionApplicator.h"
#include "entity/NDeleteComponent.h"
#include "entity/NDialogComponent.h"
#include "entity/NEntity.h"
#include "entity/NEntityFactory.h"
#include "entity/NLogicCore.h"

// Starts empty at program start; TryInitMap fills it from Tags on the first action, and ResetMap
// empties it again.
NUtilMap<NDefaultActionCallbacks::Handler, NHashedString> NDefaultActionCallbacks::TagMap;

namespace
{
using A = NDefaultActionCallbacks;

// One row of the source table: a tag word and the handler it selects.
struct TagEntry
{
    const char* tag;
    A::Handler handler;
};

// 24 words for 19 handlers: add/inc, sub/dec, cs/set and run/runscript/runfunction are synonyms.
const TagEntry Tags[] = {
    {"add", &A::Act_Inc},
    {"inc", &A::Act_Inc},
    {"sub", &A::Act_Dec},
    {"dec", &A::Act_Dec},
    {"cs", &A::Act_CS},
    {"set", &A::Act_CS},
    {"init", &A::Act_Init},
    {"clear", &A::Act_Clear},
    {"damage", &A::Act_Damage},
    {"delete", &A::Act_Delete},
    {"pickup", &A::Act_Pickup},
    {"initdialog", &A::Act_InitDialog},
    {"spawn", &A::Act_Spawn},
    {"rest", &A::Act_Rest},
    {"run", &A::Act_RunFunction},
    {"runscript", &A::Act_RunFunction},
    {"runfunction", &A::Act_RunFunction},
    {"timer", &A::Act_Timer},
    {"anim", &A::Act_Anim},
    {"render", &A::Act_Render},
    {"collision", &A::Act_Collision},
    {"initphysics", &A::Act_InitPhysics},
    {"respawn", &A::Act_Respawn},
    {"checkpoint", &A::Act_Checkpoint},
};

// The entity the word at tokens[index] names, or null (also when the line is
// too short).
NEntity* EntityAt(const NUtilVector<NString>& tokens, uint32_t index, NHandle self, NHandle other)
{
    // A line such as "clear" with no entity word has count 1, so index 1 returns null before any
    // lookup.
    if (tokens.count <= index)
        return nullptr;
    // The word is interned and resolved against this line's self and other, so "Self" names a
    // different entity from one event to the next.
    return NLogicCore::ResolveEntityFromToken(NHashedString(tokens.items[index].c_str()), self, other);
}

// The component of class T on the entity named by token 1, or null.
template <class T>
T* ComponentOfNamedEntity(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    // Null when token 1 is missing, when it names no entity, or when the entity lacks a T.
    NEntity* const entity = EntityAt(tokens, 1, self, other);
    return entity != nullptr ? entity->GetComponent<T>() : nullptr;
}

// The verb at tokens[index] equals word ignoring case.
bool VerbIs(const NUtilVector<NString>& tokens, uint32_t index, const char* word)
{
    // The count check comes first, so a line too short for the verb never reads past its tokens;
    // "Enable" and "ENABLE" both match "enable".
    return tokens.count > index && strcasecmp(tokens.items[index].c_str(), word) == 0;
}

// Whatever object a handle names still, as T; null once it is gone.
template <class T>
T* Find(NHandle handle)
{
    return Cast<T>(handle.Get());
}

using VariableOperation = bool (*)(NHandle, NHashedString, const GenericData&);

// "tag ENTITY NAME VALUE": the variable operation on the named entity.
void RunVariableLine(VariableOperation operation, const NUtilVector<NString>& tokens, NHandle self,
                     NHandle other)
{
    // Fewer than four tokens means NAME or VALUE is missing; nothing runs.
    if (tokens.count < 4)
        return;
    NEntity* const entity = EntityAt(tokens, 1, self, other);
    if (entity == nullptr)
        return;
    GenericData value;
    // VALUE is read against self and other too, so "inc Self Score 5" uses the literal 5, while a
    // variable name uses that variable's value.
    NLogicCore::GetDataFromLiteralOrVariable(self, other, tokens.items[3], value);
    // The operation's bool result is not used; the line reports nothing either way.
    operation(entity->GetHandle(), NHashedString(tokens.items[2].c_str()), value);
}

// One draw of the random source as a fraction in [0, 1). Scaled by
// 1 / (RAND_MAX + 1): a scale a hair above that lets the largest draw reach 1.
double DrawFraction()
{
    const double fraction = static_cast<double>(NRandom::Rand()) / (static_cast<double>(RAND_MAX) + 1.0);
    // The two guards keep the result in [0, 1) whatever Rand() returns: negatives become 0, and 1
    // or more becomes the largest double below 1.
    if (fraction < 0.0)
        return 0.0;
    return fraction < 1.0 ? fraction : std::nextafter(1.0, 0.0);
}

// The launch of one spawned coin: a random direction in the horizontal plane
// scaled by 10, and an upward speed of 5 to 10.
NVec3 DrawLaunchVelocity()
{
    constexpr float Pi = 3.1415927f;
    const double r1 = DrawFraction();
    const double r2 = DrawFraction();
    const double r3 = DrawFraction();
    const double phi = 2.0 * static_cast<double>(Pi) * r1;
    // Clamped: rounding must never take acos outside its domain.
    const double cosTheta = std::fmin(1.0, std::fmax(-1.0, 2.0 * r2 - 1.0));
    // cosTheta is uniform in [-1, 1], so the horizontal speed 10 × sinTheta runs from 0 (r2 = 0 or
    // 1) to 10 (r2 = 0.5).
    const double sinTheta = std::sin(std::acos(cosTheta));
    // Worked: r1 = 0.25, r2 = 0.5 and r3 = 0.5 give phi = π/2 and sinTheta = 1, so the launch is
    // about (0, 10, 7.5).
    return NVec3(static_cast<float>(10.0 * sinTheta * std::cos(phi)), static_cast<float>(10.0 * sinTheta * std::sin(phi)),
                 static_cast<float>(5.0 + 5.0 * r3));
}

// Builds one coin with the factory's sequence; null when the definition is
// refused or defines nothing (a missing file), so that no empty entity is made.
NEntity* BuildCoin(NHashedString definition)
{
    if (NDefMgr::GetInstance()->GetDefMapRef(definition).Root.Children.count == 0)
        return nullptr;
    if (!NEntityFactory::AllowEntityCreation(definition))
        return nullptr;
    // From here the build always goes through: a new entity gets the definition's components, then
    // the factory's post-build pass with an empty handle.
    NEntity* const entity = new NEntity();
    NDefinitionApplicator::ApplyDefinition(entity, definition);
    NEntityFactory::PostBuildEntity(entity, definition, NHandle());
    return entity;
}
} // namespace

bool NDefaultActionCallbacks::DefaultAction(const NHashedString& tag, const NUtilVector<NString>& tokens, NHandle self,
                                            NHandle other)
{
    // Filling on demand needs no start-up step, and a ResetMap between tests is undone by the next
    // action.
    TryInitMap();
    // The map gives a pointer to the stored handler, or null for an unknown tag; a stored null
    // handler counts as unknown.
    const Handler* const handler = TagMap(tag);
    if (handler == nullptr || *handler == nullptr)
        return false;
    (*handler)(tokens, self, other);
    return true;
}

void NDefaultActionCallbacks::TryInitMap()
{
    // Any entry at all counts as filled, so the rows are inserted once until ResetMap clears them.
    if (TagMap.count > 0)
        return;
    for (const TagEntry& entry : Tags)
        TagMap.insert(entry.handler, NHashedString(entry.tag, false));
}

void NDefaultActionCallbacks::ResetMap() { TagMap.clear(); }

void NDefaultActionCallbacks::Act_Inc(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    RunVariableLine(&NLogicCore::IncDataFromHandle, tokens, self, other);
}

void NDefaultActionCallbacks::Act_Dec(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    RunVariableLine(&NLogicCore::DecDataFromHandle, tokens, self, other);
}

void NDefaultActionCallbacks::Act_CS(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    RunVariableLine(&NLogicCore::CreateSetDataFromHandle, tokens, self, other);
}

void NDefaultActionCallbacks::Act_Init(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    RunVariableLine(&NLogicCore::InitDataFromHandle, tokens, self, other);
}

void NDefaultActionCallbacks::Act_Clear(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    if (NEntity* const entity = EntityAt(tokens, 1, self, other))
        NLogicCore::ClearDataFromHandle(entity->GetHandle());
}

void NDefaultActionCallbacks::Act_Damage(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    NHealthComponent* const health = ComponentOfNamedEntity<NHealthComponent>(tokens, self, other);
    if (health == nullptr)
        return;
    int32_t amount = 0;
    if (tokens.count >= 3)
    {
        GenericData value;
        NLogicCore::GetDataFromLiteralOrVariable(self, other, tokens.items[2], value);
        // Only an integer counts; a float, a boolean or text hits with 0.
        if (value.type == GDT_Int)
            amount = value.data.intVal;
    }
    health->Damage(amount, NHandle());
}

void NDefaultActionCallbacks::Act_Delete(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    NDeleteComponent* const deletion = ComponentOfNamedEntity<NDeleteComponent>(tokens, self, other);
    if (deletion == nullptr)
        return;
    // Only the first four letters are compared, ignoring case: "perm", "Permanent" and "PERMA" all
    // ask for a permanent delete, and any other third word or none asks for a normal one.
    const bool permanent = tokens.count >= 3 && strncasecmp(tokens.items[2].c_str(), "perm", 4) == 0;
    deletion->TryDelete(permanent);
}

void NDefaultActionCallbacks::Act_Pickup(const NUtilVector<NString>&, NHandle self, NHandle other)
{
    // The tokens are not read: the item is always self's and the carrier is always the other
    // party.
    NPickupComponent* const pickup = Resolve<NPickupComponent>(self.Get());
    NEntity* const carrier = Cast<NEntity>(other.Get());
    // Carrying rides on the carrier's basing component: without one there is
    // nothing to hold the item.
    if (pickup == nullptr || carrier == nullptr || carrier->GetComponent<NBasingComponent>() == nullptr)
        return;
    pickup->PickedUpBy(carrier);
}

void NDefaultActionCallbacks::Act_InitDialog(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    // The provider is always self's; only the consumer can be named by the line.
    const NDialogProviderComponent* const provider = Resolve<NDialogProviderComponent>(self.Get());
    NDialogConsumerComponent* consumer = nullptr;
    // An entity word that names nothing leaves the consumer null, and the line stops without
    // falling back to the other party.
    if (tokens.count >= 2)
    {
        if (NEntity* const entity = EntityAt(tokens, 1, self, other))
            consumer = entity->GetComponent<NDialogConsumerComponent>();
    }
    else
        consumer = Resolve<NDialogConsumerComponent>(other.Get());
    if (provider == nullptr || consumer == nullptr)
        return;

    // Each step below can run other code (the application's hook, the
    // conversation's first actions); both parties are found again by handle
    // after each, and the line stops once either is gone.
    const NHandle providerHandle = provider->GetHandle();
    const NHandle consumerHandle = consumer->GetHandle();
    // The cue and the "Throw" sound play before the parties are checked again, so they sound even
    // if the line then stops.
    NCore::GetInstance()->PlayDialogAudio(DialogAudio_Init);
    static const NHashedString throwSound("Throw");
    NAudioMgr::PlayOnceAtVolume(throwSound, DialogThrowVolume);

    NDialogProviderComponent* liveProvider = Find<NDialogProviderComponent>(providerHandle);
    if (liveProvider == nullptr || Find<NDialogConsumerComponent>(consumerHandle) == nullptr)
        return;
    liveProvider->consumerHandle = consumerHandle;
    liveProvider->TryInitFromTemplate();

    liveProvider = Find<NDialogProviderComponent>(providerHandle);
    NDialogConsumerComponent* const liveConsumer = Find<NDialogConsumerComponent>(consumerHandle);
    if (liveProvider == nullptr || liveConsumer == nullptr)
        return;
    // The consumer learns its provider only after the template start, and only if both parties
    // survived it.
    liveConsumer->SetProvider(liveProvider);
}

void NDefaultActionCallbacks::Act_Spawn(const NUtilVector<NString>&, NHandle self, NHandle)
{
    const NHashedString definition(CoinDefinition, false);
    for (int i = 0; i < CoinsPerSpawn; ++i)
    {
        NEntity* const coin = BuildCoin(definition);
        // Building runs the coin's scripts, which may change self: its source
        // is looked up afresh after every build.
        NEntity* const selfEntity = Find<NEntity>(self);
        const NSpatialComponent* const source =
            selfEntity != nullptr ? selfEntity->GetComponent<NSpatialComponent>() : nullptr;
        // A refused build skips only this coin; the loop still tries all CoinsPerSpawn builds.
        if (coin == nullptr)
            continue;
        if (NSpatialComponent* const spatial = coin->GetComponent<NSpatialComponent>())
        {
            NVec3 velocity = DrawLaunchVelocity();
            // With self gone or lacking a spatial component, the coin keeps its definition's
            // position and gets only the random launch.
            if (source != nullptr)
            {
                velocity = velocity + source->current.velocity;
                // Coins start two units above self along z and add self's velocity: self moving at
                // (1, 0, 0) with a draw of (0, 10, 7.5) gives (1, 10, 7.5).
                spatial->current.position = source->current.position + NVec3(0.0f, 0.0f, 2.0f);
            }
            spatial->current.velocity = velocity;
            spatial->Init();
        }
        if (NBasingComponent* const basing = coin->GetComponent<NBasingComponent>())
            basing->TryUnbase(true);
        // The first bounce halves the coin's speed.
        if (NPhysicsComponent* const physics = coin->GetComponent<NPhysicsComponent>())
            physics->bounceCount = 1;
        // Every coin that was built goes into the core's dynamic entity list, whichever of the
        // components above it has.
        NCore::GetInstance()->dynamicEntities.push(coin);
    }
}

void NDefaultActionCallbacks::Act_Rest(const NUtilVector<NString>&, NHandle self, NHandle other)
{
    // Resting on a primitive counts only on those marked as ground to rest on.
    if (NCollisionInterface* const primitive = Cast<NCollisionInterface>(other.Get()))
    {
        // A primitive whose filter type lacks bit 0x80 ends the line here; an other party that is
        // not a primitive lets self settle.
        if ((primitive->GetCollisionFilterType() & 0x80u) == 0)
            return;
    }
    // Each part is optional: a self with physics but no shadow still gets carried set, and the
    // other way round.
    NRTTIBase* const selfObject = self.Get();
    if (NPhysicsComponent* const physics = Resolve<NPhysicsComponent>(selfObject))
        physics->carried = true;
    if (NShadowComponent* const shadow = Resolve<NShadowComponent>(selfObject))
        shadow->SetStatic(true);
}

void NDefaultActionCallbacks::Act_RunFunction(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    if (tokens.count < 3)
        return;
    NScriptComponent* const script = ComponentOfNamedEntity<NScriptComponent>(tokens, self, other);
    if (script == nullptr)
        return;
    // The functions run further actions: the name is kept apart from the line.
    const NString name(tokens.items[2]);
    // The functions run with this line's self and other, not with the named entity as self.
    script->RunFunction(name, self, other);
}

void NDefaultActionCallbacks::Act_Timer(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    if (tokens.count < 4)
        return;
    NTimerComponent* const timers = ComponentOfNamedEntity<NTimerComponent>(tokens, self, other);
    if (timers == nullptr)
        return;
    // The timer name is built before the verb is known; an unknown verb then does nothing.
    const NHashedString timer(tokens.items[3].c_str());
    if (VerbIs(tokens, 2, "start"))
        timers->StartTimer(timer, false);
    else if (VerbIs(tokens, 2, "restart"))
        timers->StartTimer(timer, true);
    else if (VerbIs(tokens, 2, "stop"))
        timers->StopTimer(timer);
    else if (VerbIs(tokens, 2, "reset"))
        timers->ResetTimer(timer);
    else if (VerbIs(tokens, 2, "pause"))
        timers->PauseTimer(timer);
}

void NDefaultActionCallbacks::Act_Anim(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    // Only the verb "play" is known: "anim Self Play Walk" plays Walk, while any other verb does
    // nothing.
    if (tokens.count < 4 || !VerbIs(tokens, 2, "play"))
        return;
    if (NAnimComponent* const anim = ComponentOfNamedEntity<NAnimComponent>(tokens, self, other))
        anim->Play(NHashedString(tokens.items[3].c_str()));
}

void NDefaultActionCallbacks::Act_Render(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    // A third word other than enable or disable, or none at all, ends the line before the entity
    // is resolved.
    const bool enable = VerbIs(tokens, 2, "enable");
    if (!enable && !VerbIs(tokens, 2, "disable"))
        return;
    if (NRenderableComponent* const renderables = ComponentOfNamedEntity<NRenderableComponent>(tokens, self, other))
        renderables->SetVisibility(enable);
}

void NDefaultActionCallbacks::Act_Collision(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    const bool enable = VerbIs(tokens, 2, "enable");
    if (!enable && !VerbIs(tokens, 2, "disable"))
        return;
    if (NCollisionComponent* const collision = ComponentOfNamedEntity<NCollisionComponent>(tokens, self, other))
        collision->SetCollision(enable);
}

void NDefaultActionCallbacks::Act_InitPhysics(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    // Nothing after the entity word is read; every entity gets the same fixed constants.
    NPhysicsComponent* const physics = ComponentOfNamedEntity<NPhysicsComponent>(tokens, self, other);
    if (physics == nullptr)
        return;
    // One jump, 32 units high, its apex reached after 0.3 s.
    const float heights[1] = {32.0f};
    physics->InitConstants(0.0f, heights, 1, 0.3f, 1.0f, 0.0f);
}

void NDefaultActionCallbacks::Act_Respawn(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    if (NRespawnComponent* const respawn = ComponentOfNamedEntity<NRespawnComponent>(tokens, self, other))
        NRespawnComponent::Respawn(respawn);
}

void NDefaultActionCallbacks::Act_Checkpoint(const NUtilVector<NString>& tokens, NHandle self, NHandle other)
{
    // Self is passed as the other party, so the game receives the named entity's checkpoint handle
    // first and the line's self second.
    if (NCheckpointComponent* const checkpoint = ComponentOfNamedEntity<NCheckpointComponent>(tokens, self, other))
        checkpoint->DoCheckpointWith(self);
}

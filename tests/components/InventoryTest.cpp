// Carrying things: picking an item up, throwing it, storing it and taking it
// out of a carrier's inventory, the selection's walk through the stored
// items and the empty hand as a table of cases, and what the inventory saves
// and frees when it goes.

#include "audio/NAudioMgr.h"
#include "audio/NSound.h"
#include "audio/NSoundInst.h"
#include "collision/NBasingComponent.h"
#include "collision/NPhysicsComponent.h"
#include "collision/NPhysicsGlobals.h"
#include "collision/NSpatialComponent.h"
#include "components/NActorEntity.h"
#include "components/NCollectComponent.h"
#include "components/NGUIDComponent.h"
#include "components/NGameplayHooks.h"
#include "components/NInventoryComponent.h"
#include "components/NPickupComponent.h"
#include "components/NShadowComponent.h"
#include "content/NStreamMgr.h"
#include "core/NCore.h"
#include "core/NTickable.h"
#include "entity/NDeleteComponent.h"
#include "entity/NEntity.h"
#include "entity/NLogicCore.h"
#include "entity/NSerialResource.h"

#include "audio/AudioTestSupport.h"
#include "collision/CollisionTestSupport.h"
#include "content/ContentTestSupport.h"
#include "support/RecordingAudioObserver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr float Pi = 3.14159265f;

// Builds a rotation of the given degrees about +z. At 30 degrees the carrier faces (cos 30, sin
// 30, 0), and at 90 degrees it faces +y.
NQuat TurnAboutZ(float degrees) { return NQuat(NVec3(0.0f, 0.0f, 1.0f), degrees * Pi / 180.0f); }

// An item as the game would make one: an actor entity, ticked, with the
// components carrying needs.
class Item : public NActorEntity
{
    N_RTTI_CLASS(Item, NActorEntity)

public:
    // Empty tick steps: the item has a tick that can be suppressed, but it does nothing when it
    // runs.
    void Tick_CalcUpdate(float, unsigned char) override {}
    void Tick_CommitUpdate(float, unsigned char) override {}
    bool SetParam(NShaderParamMapping* mapping, NHashedString pass, NShaderParamInformant* first) override
    {
        return NShaderParamInformant::SetParam(mapping, pass, first);
    }
};

class InventoryTest : public content_test::TempFolderTest
{
protected:
    // Any existing core is deleted and a fresh NCore made, so dynamicEntities starts empty. The
    // cycling test calls TearDown and SetUp again for each case for the same reason.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ResetCollisionWorld();
        delete NCore::Instance;
        NCore::Instance = new NCore();
        carrier = std::make_unique<NEntity>();
        carrierSpatial = carrier->AddComponent<NSpatialComponent>();
        // The carrier stands at (10, 20, 0), and an item taken out of the store lands one unit
        // ahead of this point.
        carrierSpatial->current.position = NVec3(10.0f, 20.0f, 0.0f);
        carrierSpatial->Init();
        carrierBasing = carrier->AddComponent<NBasingComponent>();
        inventory = carrier->AddComponent<NInventoryComponent>();
        // names maps handle keys to the test's names. It is cleared so that keys from a previous
        // case do not resolve.
        names.clear();
    }
    void TearDown() override
    {
        // The carrier first: its inventory frees the stored items, then the
        // application object frees the items in the world.
        carrier.reset();
        delete NCore::Instance;
        NSerialResource::DestroyInstance();
        // The audio manager exists only if a test loaded a sound, so there is something to unload
        // only then.
        if (NAudioMgr::Instance != nullptr)
            NAudioMgr::Instance->UnloadAllSounds();
        NAudioMgr::DestroyInstance();
        AudioTest::ReleaseAllBuffers();
        NStreamMgr::DestroyInstance();
        // Restored to +z, because the throw test changes this global.
        NPhysicsGlobals::WorldUp = NVec3(0.0f, 0.0f, 1.0f);
        ResetCollisionWorld();
        NTickableManager::DestroyInstance();
        TempFolderTest::TearDown();
    }

    // A new item in the world (the application's dynamic entities own it).
    NEntity* MakeItem(const std::string& name, bool actor = true)
    {
        // Passing false for actor gives a plain NEntity, which has no tick to suppress.
        NEntity* const item = actor ? static_cast<NEntity*>(new Item()) : new NEntity();
        NSpatialComponent* const spatial = item->AddComponent<NSpatialComponent>();
        spatial->current.position = NVec3(0.0f, 0.0f, 1.0f);
        spatial->Init();
        item->AddComponent<NBasingComponent>();
        item->AddComponent<NPhysicsComponent>();
        // The shadow starts static, so the pick-up and throw tests can see it switched off.
        item->AddComponent<NShadowComponent>()->SetStatic(true);
        item->AddComponent<NPickupComponent>();
        // The name is keyed by handle key, so an item can still be named, or shown as "<gone>",
        // after its pointer is freed.
        names[item->GetHandle().GetKey()] = name;
        World().push(item);
        return item;
    }
    // Picks each item up and stores it, in order: a store of those items, the
    // hand empty, the selection -1.
    void Stock(const std::vector<std::string>& items)
    {
        for (const std::string& name : items)
        {
            // With the selection at -1, a CycleNext stores the item in the hand and empties the
            // hand, so each item goes to the back of the store.
            MakeItem(name)->GetComponent<NPickupComponent>()->PickedUpBy(carrier.get());
            inventory->CycleNext(Hand());
        }
    }

    static NUtilVector<NEntity*>& World() { return NCore::GetInstance()->dynamicEntities; }
    NUtilVector<NEntity*>& Hand() { return carrierBasing->children; }

    std::string Name(NRTTIBase* entity) const
    {
        // A stored item that was freed has a handle that gives null and shows as "<gone>". A live
        // entity that MakeItem did not create shows as "?".
        if (entity == nullptr)
            return "<gone>";
        const auto found = names.find(entity->GetHandle().GetKey());
        return found != names.end() ? found->second : "?";
    }
    std::string StoreText() const
    {
        std::string text;
        for (const NHandle& item : inventory->GetStoredItems())
            text += (text.empty() ? "" : ",") + Name(item.Get());
        return text;
    }
    std::string HandText()
    {
        std::string text;
        for (NEntity* item : Hand())
            text += (text.empty() ? "" : ",") + Name(item);
        return text;
    }
    NEntity* Named(const std::string& name)
    {
        for (const auto& [key, itemName] : names)
        {
            if (itemName == name)
                return Cast<NEntity>(NHandle(key).Get());
        }
        return nullptr;
    }

    // The named sound, loaded from a short wave file of the test's own.
    NSound* LoadSound(const char* file, const char* name)
    {
        // Writes a mono 22050 Hz 16-bit PCM wave of 2048 pattern bytes into the content folder, so
        // LoadSound has a real file to load.
        WriteFile(std::string("content/") + file,
                  AudioTest::WavWriter().Riff().Pcm(1, 22050, 16).Data(AudioTest::PatternBytes(2048)).Bytes());
        // The dynamic_cast gives null if the manager returns something other than an NSound, and
        // the callers assert against that.
        return dynamic_cast<NSound*>(NAudioMgr::GetInstance()->LoadSound(file, NHashedString(name), gNullStr, false));
    }

    std::unique_ptr<NEntity> carrier;
    NSpatialComponent* carrierSpatial = nullptr;
    NBasingComponent* carrierBasing = nullptr;
    NInventoryComponent* inventory = nullptr;
    std::map<uint32_t, std::string> names;
};

bool InWorld(NEntity* item)
{
    // find returns a negative index when the item is not in the list.
    return NCore::GetInstance()->dynamicEntities.find(item) >= 0;
}
} // namespace

TEST_F(InventoryTest, APickedUpItemRidesLatchedOnItsCarrierOnceAndStartsAfresh)
{
    MakeFolder("content");
    NStreamMgr::GetInstance()->AddSourceFolder(Path("content").c_str());
    NSound* const pickupSound = LoadSound("pickup.wav", "Pickup");
    ASSERT_NE(pickupSound, nullptr);

    NEntity* const item = MakeItem("X");
    NSpatialComponent* const spatial = item->GetComponent<NSpatialComponent>();
    spatial->current.position = NVec3(3.0f, 4.0f, 5.0f);
    // previous is set apart from current, to show that the pick-up snaps previous to current.
    spatial->previous.position = NVec3(-1.0f, -1.0f, -1.0f);
    // Standing on another base first: it leaves that one.
    NEntity platform;
    NBasingComponent* const platformBasing = platform.AddComponent<NBasingComponent>();
    item->GetComponent<NBasingComponent>()->base = &platform;
    // The item starts as a child of the platform, so the pick-up has to remove it there.
    platformBasing->children.push(item);

    NPickupComponent* const pickup = item->GetComponent<NPickupComponent>();
    pickup->PickedUpBy(carrier.get());
    // A second pick-up by the same carrier must neither append the item again nor start a second
    // instance of the sound.
    pickup->PickedUpBy(carrier.get());

    EXPECT_EQ(HandText(), "X") << "appended once";
    EXPECT_EQ(platformBasing->children.count, 0u);
    const NBasingComponent* const basing = item->GetComponent<NBasingComponent>();
    EXPECT_EQ(basing->base, carrier.get());
    EXPECT_TRUE(basing->held);
    // A held item rides 1.8 units above the carrier's origin.
    EXPECT_EQ(basing->holdOffset, NVec3(0.0f, 0.0f, 1.8f));
    EXPECT_EQ(spatial->previous.position, NVec3(3.0f, 4.0f, 5.0f)) << "no interpolation from the old state";
    EXPECT_TRUE(item->GetComponent<NPhysicsComponent>()->carried);
    EXPECT_FALSE(item->GetComponent<NShadowComponent>()->IsStatic());
    ASSERT_EQ(pickupSound->GetInstances().count, 1u) << "the second pick-up came inside the restart window";
    EXPECT_FLOAT_EQ(pickupSound->GetInstances()[0]->GetVolume(), 0.8f);

    // A latched item stays on through an ordinary unbase.
    EXPECT_FALSE(item->GetComponent<NBasingComponent>()->TryUnbase(false));
    EXPECT_TRUE(InWorld(item));
}

TEST_F(InventoryTest, AThrownItemFliesAlongTheThrowersFacingAndUpAlongZWhateverTheWorldsUp)
{
    MakeFolder("content");
    NStreamMgr::GetInstance()->AddSourceFolder(Path("content").c_str());
    NSound* const throwSound = LoadSound("throw.wav", "Throw");
    ASSERT_NE(throwSound, nullptr);
    // World up is set to -y, to show that the vertical part of the throw stays on +z.
    NPhysicsGlobals::WorldUp = NVec3(0.0f, -1.0f, 0.0f);
    carrierSpatial->current.rotation = TurnAboutZ(30.0f);
    carrierSpatial->Init();

    NEntity* const item = MakeItem("X");
    NPickupComponent* const pickup = item->GetComponent<NPickupComponent>();
    pickup->PickedUpBy(carrier.get());
    // Reset to 0 and made static again after the pick-up, so the throw's effect on both can be
    // seen.
    item->GetComponent<NPhysicsComponent>()->bounceCount = 0;
    item->GetComponent<NShadowComponent>()->SetStatic(true);
    NSpatialComponent* const spatial = item->GetComponent<NSpatialComponent>();
    spatial->current.position = NVec3(1.0f, 2.0f, 3.0f);

    pickup->ThrownBy(carrier.get(), 2.0f);

    // 3 x 2 along (cos 30, sin 30, 0), plus 1.5 x 2 along +z.
    EXPECT_NEAR(spatial->current.velocity.x, 6.0f * 0.8660254f, 1e-5f);
    EXPECT_NEAR(spatial->current.velocity.y, 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(spatial->current.velocity.z, 3.0f);
    // The throw lifts the item by 0.1, from z = 3 to 3.1.
    EXPECT_FLOAT_EQ(spatial->current.position.z, 3.1f);
    // previous matches current in both position and velocity, so nothing interpolates from the
    // held state.
    EXPECT_EQ(spatial->previous.position, spatial->current.position);
    EXPECT_EQ(spatial->previous.velocity, spatial->current.velocity);
    EXPECT_EQ(item->GetComponent<NBasingComponent>()->base, nullptr);
    EXPECT_FALSE(item->GetComponent<NBasingComponent>()->held);
    EXPECT_EQ(HandText(), "");
    // The throw takes bounceCount from 0 to 1.
    EXPECT_EQ(item->GetComponent<NPhysicsComponent>()->bounceCount, 1);
    EXPECT_FALSE(item->GetComponent<NPhysicsComponent>()->carried);
    EXPECT_FALSE(item->GetComponent<NShadowComponent>()->IsStatic());
    ASSERT_EQ(throwSound->GetInstances().count, 1u);
    EXPECT_FLOAT_EQ(throwSound->GetInstances()[0]->GetVolume(), 0.45f);
}

TEST_F(InventoryTest, CyclingWalksTheStoredItemsAndTheEmptyHand)
{
    struct Step
    {
        char op; // 'N' next, 'P' previous, 'T' throw then ThrewCarried, 'U' throw alone
        const char* store;
        const char* hand;
        int selection;
    };
    // A worked trace for [A, B] with the selection at -1. Next takes A out (store B, selection 0).
    // Next swaps A for B (store A, selection 1). Next puts B back after A and empties the hand
    // (selection -1). In the full rows a fifth item comes in with X, and one stored item comes out
    // into the hand.
    const struct
    {
        const char* name;
        int capacity;
        std::vector<std::string> stocked;
        const char* inHand; // picked up from the world before the steps; null for none
        int selection;      // set before the steps
        std::vector<Step> steps;
    } cases[] = {
        {"capacity 4, X in hand, nothing stored", 4, {}, "X", -1, {{'N', "X", "", -1}}},
        {"X in hand going back goes to the front", 4, {"A"}, "X", -1, {{'P', "X,A", "", -1}}},
        {"[A, B] forward three times and back once",
         4,
         {"A", "B"},
         nullptr,
         -1,
         {{'N', "B", "A", 0}, {'N', "A", "B", 1}, {'N', "A,B", "", -1}, {'P', "A", "B", 1}}},
        {"[A, B] back twice and forward once",
         4,
         {"A", "B"},
         nullptr,
         -1,
         {{'P', "A", "B", 1}, {'P', "B", "A", 0}, {'P', "A,B", "", -1}, {'N', "B", "A", 0}}},
        {"[K, L, M, N] full, X in hand: overfull, L comes out",
         4,
         {"K", "L", "M", "N"},
         "X",
         -1,
         {{'N', "K,M,N,X", "L", 1}}},
        {"[K, L, M, N] full, X in hand going back: M comes out",
         4,
         {"K", "L", "M", "N"},
         "X",
         -1,
         {{'P', "X,K,L,N", "M", 3}}},
        {"ThrewCarried: the next cycle starts from the empty hand",
         4,
         {"A", "B"},
         nullptr,
         -1,
         {{'N', "B", "A", 0}, {'T', "B", "", -1}, {'N', "", "B", 0}}},
        {"a throw without ThrewCarried passes the item's old slot",
         4,
         {"A", "B"},
         nullptr,
         -1,
         {{'N', "B", "A", 0}, {'U', "B", "", 0}, {'N', "B", "", -1}}},
        {"empty hand, empty store, selection 2", 4, {}, nullptr, 2, {{'N', "", "", -1}}},
        {"empty hand, empty store, selection 2 going back", 4, {}, nullptr, 2, {{'P', "", "", -1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // TearDown then SetUp rebuild the core, carrier, inventory and names, so each case starts
        // with an empty world and an empty store.
        TearDown();
        SetUp();
        inventory->capacity = c.capacity;
        // Stock leaves the hand empty and the selection at -1. The optional item is then picked up
        // into the hand on top of that.
        Stock(c.stocked);
        if (c.inHand != nullptr)
            MakeItem(c.inHand)->GetComponent<NPickupComponent>()->PickedUpBy(carrier.get());
        // Set after stocking, because Stock's cycling moves the selection.
        inventory->selection = c.selection;
        for (const Step& step : c.steps)
        {
            SCOPED_TRACE(step.op);
            switch (step.op)
            {
            case 'N':
                inventory->CycleNext(Hand());
                break;
            case 'P':
                inventory->CyclePrev(Hand());
                break;
            default:
                // 'T' and 'U' both throw the first item in the hand with strength 1. Only 'T' then
                // calls ThrewCarried, and the rows show the selection back at -1 only in that
                // case.
                Hand()[0]->GetComponent<NPickupComponent>()->ThrownBy(carrier.get(), 1.0f);
                if (step.op == 'T')
                    inventory->ThrewCarried();
                break;
            }
            EXPECT_EQ(StoreText(), step.store);
            EXPECT_EQ(HandText(), step.hand);
            EXPECT_EQ(inventory->selection, step.selection);
        }
    }
}

TEST_F(InventoryTest, AStoredItemIsOutOfTheWorldAndOneTakenOutIsInTheHandAheadOfTheHolder)
{
    // Turned 90 degrees, so ahead is +y and an item taken out lands at (10, 21, 0).
    carrierSpatial->current.rotation = TurnAboutZ(90.0f);
    carrierSpatial->Init();
    // A ticked item and a plain entity, which has no tick to suppress.
    for (const bool actor : {true, false})
    {
        SCOPED_TRACE(actor ? "actor entity" : "plain entity");
        NEntity* const item = MakeItem("A", actor);
        // Null for the plain entity, which skips the tick checks.
        NTickableBase* const tick = dynamic_cast<NTickableBase*>(item);
        item->GetComponent<NPickupComponent>()->PickedUpBy(carrier.get());
        inventory->CycleNext(Hand());

        const NSpatialComponent* const spatial = item->GetComponent<NSpatialComponent>();
        EXPECT_FALSE(InWorld(item));
        EXPECT_EQ(HandText(), "");
        EXPECT_EQ(item->GetComponent<NBasingComponent>()->base, nullptr);
        // A stored item is parked at z = 10000, out of the world list and with no base.
        EXPECT_EQ(spatial->current.position.z, 10000.0f);
        EXPECT_EQ(spatial->previous.position, spatial->current.position);
        if (tick != nullptr)
        {
            EXPECT_TRUE(tick->GetSuppressTick());
        }

        // With the selection on the stored item, the next CycleNext takes it back into the hand
        // and pushes it into the world exactly once.
        inventory->CycleNext(Hand());
        EXPECT_TRUE(InWorld(item));
        EXPECT_EQ(World().count, 1u) << "once";
        EXPECT_EQ(HandText(), "A");
        EXPECT_NEAR(spatial->current.position.x, 10.0f, 1e-6f);
        EXPECT_NEAR(spatial->current.position.y, 21.0f, 1e-6f) << "one unit ahead of the holder";
        EXPECT_NEAR(spatial->current.position.z, 0.0f, 1e-6f);
        EXPECT_EQ(spatial->render.position, spatial->current.position);
        const NBasingComponent* const basing = item->GetComponent<NBasingComponent>();
        EXPECT_EQ(basing->base, carrier.get());
        EXPECT_TRUE(basing->held);
        EXPECT_EQ(basing->holdOffset, NVec3(0.0f, 0.0f, 1.8f));
        if (tick != nullptr)
        {
            EXPECT_FALSE(tick->GetSuppressTick());
        }
        // The item is thrown, ThrewCarried is called, and the item is taken from the world and
        // deleted by hand, so the second iteration starts with an empty world and an empty store.
        item->GetComponent<NPickupComponent>()->ThrownBy(carrier.get(), 1.0f);
        inventory->ThrewCarried();
        World().removeElement(item);
        delete item;
    }
}

TEST_F(InventoryTest, OnlyAnItemWithAPickupComponentIsStoredSoNothingHasTwoOwners)
{
    NEntity* const thing = MakeItem("thing");
    // Stripped down to a bare basing component. Having no NPickupComponent, it stays in the hand
    // when the inventory cycles instead of being stored.
    thing->RemoveAllComponents();
    thing->AddComponent<NBasingComponent>();
    Stock({"A"});
    // Put in the hand directly, with the carrier as its base, after Stock has already stored A.
    carrierBasing->children.push(thing);
    thing->GetComponent<NBasingComponent>()->base = carrier.get();

    // The item in the hand cannot be stored, so nothing is taken out of the store and the
    // selection stays at -1.
    inventory->CycleNext(Hand());
    EXPECT_EQ(StoreText(), "A");
    EXPECT_EQ(HandText(), "thing");
    EXPECT_EQ(inventory->selection, -1);
    EXPECT_TRUE(InWorld(thing));
}

TEST_F(InventoryTest, AnItemDestroyedWhileStoredIsDroppedNotTouched)
{
    Stock({"A", "B", "C"});
    inventory->CycleNext(Hand());
    ASSERT_EQ(HandText(), "A");
    ASSERT_EQ(StoreText(), "B,C");
    // Freed by something else while stored, as a room change may.
    delete Named("B");
    EXPECT_EQ(StoreText(), "<gone>,C");

    // Cycling past the freed slot drops it from the store and takes the next live item, C.
    inventory->CycleNext(Hand());
    EXPECT_EQ(StoreText(), "A");
    EXPECT_EQ(HandText(), "C") << "the next live item, not the freed one";
    EXPECT_EQ(inventory->selection, 1);

    // Before the first slot: the selection moves down with its neighbours.
    Stock({});
    // Stores C back, which leaves the store as A,C with the selection at -1.
    inventory->CycleNext(Hand());
    EXPECT_EQ(StoreText(), "A,C");
    EXPECT_EQ(inventory->selection, -1);
    inventory->CyclePrev(Hand());
    ASSERT_EQ(HandText(), "C");
    // A, the only other stored item, is freed while C is in the hand. Cycling back then drops A,
    // stores C and leaves the hand empty.
    delete Named("A");
    inventory->CyclePrev(Hand());
    EXPECT_EQ(StoreText(), "C");
    EXPECT_EQ(HandText(), "");
    EXPECT_EQ(inventory->selection, -1);
}

TEST_F(InventoryTest, TheDebugTextListsEverySlotByItsItemsHandleKey)
{
    // The default capacity is 4, so an empty inventory lists four empty slots, each on its own
    // line that starts with a newline.
    EXPECT_STREQ(inventory->HACK_GetInvString().c_str(), "\n0 [Empty]\n1 [Empty]\n2 [Empty]\n3 [Empty]");

    Stock({"A", "B", "C"});
    NEntity* const a = Named("A");
    NEntity* const c = Named("C");
    delete Named("B");
    // The capacity is lowered to 3 after stocking. The text then lists three slots, the freed B is
    // gone, and C shows in slot 1.
    inventory->capacity = 3;
    char expected[96];
    std::snprintf(expected, sizeof expected, "\n0 [0x%08x]\n1 [0x%08x]\n2 [Empty]", a->GetHandle().GetKey(),
                  c->GetHandle().GetKey());
    EXPECT_STREQ(inventory->HACK_GetInvString().c_str(), expected);
}

TEST_F(InventoryTest, TheInventoryGoingSavesItsStoredItemsByGUIDAndFreesThem)
{
    Stock({"A", "B", "C", "D"});
    NEntity* const a = Named("A");
    NEntity* const b = Named("B");
    NEntity* const d = Named("D");
    a->AddComponent<NGUIDComponent>()->SetGUID(0xA1u);
    b->AddComponent<NGUIDComponent>()->SetGUID(0xB2u);
    d->AddComponent<NGUIDComponent>()->SetGUID(0xD4u);
    // The handles are taken before B is deleted, so all four can be checked after the carrier is
    // gone.
    const NHandle handles[] = {a->GetHandle(), b->GetHandle(), Named("C")->GetHandle(), d->GetHandle()};
    delete b;
    // One more in hand, which the inventory does not own.
    NEntity* const held = MakeItem("X");
    // X stays in the hand rather than the store, so the inventory neither saves it nor frees it.
    held->GetComponent<NPickupComponent>()->PickedUpBy(carrier.get());

    // Destroying the carrier destroys its inventory. The inventory saves each live stored item
    // that has a GUID and frees the stored items.
    carrier.reset();
    NSerialResource* const saved = NSerialResource::GetInstance();
    EXPECT_TRUE(saved->HasSerialData(0xA1u));
    EXPECT_TRUE(saved->HasSerialData(0xD4u));
    EXPECT_FALSE(saved->HasSerialData(0xB2u)) << "freed before, never saved";
    for (const NHandle& handle : handles)
    {
        // All four handles resolve to null. A, C and D were freed with the inventory, C even
        // though it has no GUID, and B had been freed earlier.
        EXPECT_EQ(handle.Get(), nullptr);
    }
    EXPECT_TRUE(InWorld(held));
    EXPECT_EQ(held->GetComponent<NBasingComponent>()->base, nullptr) << "its carrier is gone";
}

TEST_F(InventoryTest, ACollectableEntityTouchedByACollectorIsMarkedForDeletion)
{
    // Removing the hooks at the end leaves NLogicCore::CollectLookup null, as the last check
    // shows.
    NGameplayHooks::Install();
    const struct
    {
        const char* name;
        bool coinCollectable;
        bool playerCollector;
        bool collected;
    } cases[] = {
        {"collectable meets collector", true, true, true},
        {"not collectable", false, true, false},
        {"no collector", true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NEntity coin;
        NEntity player;
        NDeleteComponent* const deletion = coin.AddComponent<NDeleteComponent>();
        NCollectComponent* const coinFlags = coin.AddComponent<NCollectComponent>();
        coinFlags->SetIsCollectable(c.coinCollectable);
        EXPECT_FALSE(coinFlags->IsCollector());
        player.AddComponent<NCollectComponent>()->SetIsCollector(c.playerCollector);
        // Player first and coin second: the coin is marked deleted only when it is collectable and
        // the player is a collector.
        NLogicCore::GlobalCollisionHandler(&player, &coin);
        EXPECT_EQ(deletion->IsDeleted(), c.collected);
    }
    NEntity bare;
    bool collectable = true;
    bool collector = true;
    // LookUpFlags returns false for an entity that has no NCollectComponent.
    EXPECT_FALSE(NCollectComponent::LookUpFlags(&bare, collectable, collector));
    NGameplayHooks::Remove();
    EXPECT_EQ(NLogicCore::CollectLookup, nullptr);
}

/*
 * Checks the name-based class information that N_RTTI_CLASS gives each class: a hashed class name,
 * IsA up the base chain, and Cast by name. Resolve<T> moves between objects through the optional
 * NRTTIBase::ResolveStep hook; here TestResolveStep steps from an entity to its component and from
 * a component to its owner. NHandle keys come from NHandleTable, which counts up from the static
 * NextKey, and a handle resolves to its object only while that object lives. Tests that change
 * ResolveStep or NextKey set them back before they end.
 */
#include "core/NRTTIBase.h"
#include "core/NTickable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace
{
// A small family shaped like the engine's: entities, components along two
// levels, and a class with a second base beside its run-time class line.
class NEntity;

class NComponent : public NRTTIBase
{
    N_RTTI_CLASS(NComponent, NRTTIBase)
    NEntity* Owner = nullptr;
};

class NDefinedComponent : public NComponent
{
    N_RTTI_CLASS(NDefinedComponent, NComponent)
};

class NSerialComponent : public NDefinedComponent
{
    N_RTTI_CLASS(NSerialComponent, NDefinedComponent)
};

class NSpatialComponent : public NDefinedComponent
{
    N_RTTI_CLASS(NSpatialComponent, NDefinedComponent)
};

class NEntity : public NRTTIBase
{
    N_RTTI_CLASS(NEntity, NRTTIBase)
    template <class T>
    T* Attach()
    {
        auto component = std::make_unique<T>();
        component->Owner = this;
        T* const raw = component.get();
        // Components are keyed by class name id, so attaching the same class twice replaces and
        // destroys the earlier component.
        Components[T::StaticGetClassName().GetId()] = std::move(component);
        return raw;
    }
    // Returns the first component, in key order, whose class IsA the name, or nullptr if none
    // matches.
    NComponent* FindComponent(const NHashedString& name) const
    {
        for (const auto& [id, component] : Components)
            if (component->IsA(name))
                return component.get();
        return nullptr;
    }
    std::map<int, std::unique_ptr<NComponent>> Components;
};

class NPlayerEntity : public NEntity, public NTickableGameFixed
{
    N_RTTI_CLASS(NPlayerEntity, NEntity)
    void Tick_CalcUpdate(float, unsigned char) override {}
    void Tick_CommitUpdate(float, unsigned char) override {}
};

// Not part of the entity family: Resolve never walks for it.
class NLooseObject : public NRTTIBase
{
    // Its class never reaches NEntity or NComponent, so TestResolveStep returns nullptr for it.
    N_RTTI_CLASS(NLooseObject, NRTTIBase)
};

// The walk the entity layer provides: entity to component, component to owner.
NRTTIBase* TestResolveStep(NRTTIBase* current, const NHashedString& target, bool targetIsEntity)
{
    // Steps down into a component only when the target is not an entity class. For example, from
    // serial toward NSpatialComponent the owner step reaches the player, and this branch then
    // finds spatial there.
    if (!targetIsEntity)
        if (NEntity* const entity = Cast<NEntity>(current))
            return entity->FindComponent(target);
    // Any component steps up to its owner. A null owner ends the walk.
    if (NComponent* const component = Cast<NComponent>(current))
        return component->Owner;
    return nullptr;
}
} // namespace

TEST(RTTI, ClassNamesAndIsAAlongTheBaseChain)
{
    NSerialComponent serial;
    EXPECT_EQ(serial.GetClassName(), NHashedString("NSerialComponent"));
    EXPECT_STREQ(NSerialComponent::StaticGetClassName().getString(), "NSerialComponent");
    EXPECT_STREQ(NRTTIBase::StaticGetClassName().getString(), "NRTTIBase");

    const struct
    {
        const char* name;
        bool expected;
    } cases[] = {
        {"NSerialComponent", true}, {"NDefinedComponent", true}, {"NComponent", true},
        {"NRTTIBase", true},        {"nrttibase", true},         {"NSpatialComponent", false},
        {"NEntity", false},         {"NPlayerEntity", false},
    };
    for (const auto& c : cases)
    {
        // "nrttibase" is expected to match, so the name test ignores case.
        EXPECT_EQ(serial.IsA(NHashedString(c.name)), c.expected) << c.name;
        EXPECT_EQ(NSerialComponent::StaticIsA(NHashedString(c.name)), c.expected) << c.name;
    }
    // The null name is never a class.
    EXPECT_FALSE(serial.IsA(gNullStr));
}

TEST(RTTI, VirtualIsAAnswersForTheMostDerivedClass)
{
    NPlayerEntity player;
    NRTTIBase* const base = &player;
    EXPECT_EQ(base->GetClassName(), NPlayerEntity::StaticGetClassName());
    EXPECT_TRUE(base->IsA(NEntity::StaticGetClassName()));
    EXPECT_TRUE(base->IsA(NRTTIBase::StaticGetClassName()));
    // StaticIsA looks only up the chain; a base does not answer for a derived name.
    EXPECT_FALSE(NEntity::StaticIsA(NPlayerEntity::StaticGetClassName()));
}

TEST(RTTI, CastTestsTheClassByName)
{
    NSerialComponent serial;
    NPlayerEntity player;
    NEntity entity;

    EXPECT_EQ(Cast<NComponent>(&serial), &serial);
    EXPECT_EQ(Cast<NDefinedComponent>(&serial), &serial);
    EXPECT_EQ(Cast<NEntity>(&serial), nullptr);
    EXPECT_EQ(Cast<NSpatialComponent>(&serial), nullptr);
    EXPECT_EQ(Cast<NPlayerEntity>(&entity), nullptr);
    // A null pointer casts to null.
    EXPECT_EQ(Cast<NComponent>(static_cast<NRTTIBase*>(nullptr)), nullptr);

    // The second base shifts the tickable part; the cast lands on the object itself.
    NRTTIBase* const base = &player;
    NPlayerEntity* const cast = Cast<NPlayerEntity>(base);
    // The cast must return the whole object's address, not the address of the second base.
    ASSERT_EQ(cast, &player);
    EXPECT_EQ(static_cast<NTickableBase*>(cast), static_cast<NTickableBase*>(&player));

    const NRTTIBase* const constBase = &serial;
    // The const overload returns the same address.
    EXPECT_EQ(Cast<NComponent>(constBase), &serial);
}

TEST(RTTI, ResolveFindsTheObjectItselfWithoutAWalker)
{
    // With no walker installed, Resolve returns the object itself when it IsA T, and null
    // otherwise.
    ASSERT_EQ(NRTTIBase::ResolveStep, nullptr);
    NEntity entity;
    NSpatialComponent* const spatial = entity.Attach<NSpatialComponent>();
    EXPECT_EQ(Resolve<NSpatialComponent>(spatial), spatial);
    EXPECT_EQ(Resolve<NComponent>(spatial), spatial);
    EXPECT_EQ(Resolve<NEntity>(spatial), nullptr);
    EXPECT_EQ(Resolve<NEntity>(nullptr), nullptr);
}

TEST(RTTI, ResolveWalksThroughTheInstalledStep)
{
    NRTTIBase::ResolveStep = &TestResolveStep;
    NPlayerEntity player;
    NSpatialComponent* const spatial = player.Attach<NSpatialComponent>();
    NSerialComponent* const serial = player.Attach<NSerialComponent>();
    NEntity bare;
    NSerialComponent* const orphan = bare.Attach<NSerialComponent>();
    // The orphan's owner is cleared, so a walk starting from it stops there.
    orphan->Owner = nullptr;
    NLooseObject loose;

    EXPECT_EQ(Resolve<NSpatialComponent>(spatial), spatial) << "a T resolves to itself";
    EXPECT_EQ(Resolve<NSpatialComponent>(serial), spatial) << "a sibling resolves through the owner";
    EXPECT_EQ(Resolve<NSerialComponent>(&player), serial) << "an entity resolves to its component";
    EXPECT_EQ(Resolve<NEntity>(spatial), &player) << "a component resolves to its owner";
    EXPECT_EQ(Resolve<NPlayerEntity>(spatial), &player);
    EXPECT_EQ(Resolve<NSpatialComponent>(&bare), nullptr) << "an entity without that component";
    EXPECT_EQ(Resolve<NEntity>(orphan), nullptr) << "a component without an owner";
    EXPECT_EQ(Resolve<NLooseObject>(&player), nullptr) << "only entity and component classes walk";
    EXPECT_EQ(Resolve<NSpatialComponent>(&loose), nullptr);
    NRTTIBase::ResolveStep = nullptr;
}

TEST(Handle, KeysCountUpAndAreNeverReused)
{
    // NextKey survives DestroyInstance and is read afterwards as the starting point.
    NHandleTable::DestroyInstance();
    const uint32_t next = NHandleTable::NextKey;
    ASSERT_GE(next, 1u);

    NHandle first;
    {
        NEntity a;
        first = a.GetHandle();
        // Keys count up by one for each new object.
        EXPECT_EQ(first.GetKey(), next);
        NEntity b;
        EXPECT_EQ(b.GetHandle().GetKey(), next + 1);
    }
    NEntity c;
    EXPECT_EQ(c.GetHandle().GetKey(), next + 2) << "keys of destroyed objects are not handed out again";
    // Once a is destroyed, its handle resolves to null.
    EXPECT_EQ(static_cast<NRTTIBase*>(first), nullptr);
}

TEST(Handle, ResolvesToTheObjectUntilItIsDestroyed)
{
    auto entity = std::make_unique<NEntity>();
    const NHandle handle = entity->GetHandle();
    const NHandle copy = handle;
    // The conversion to NRTTIBase*, Get, operator-> and Cast all reach the live object through a
    // handle or a copy of it.
    EXPECT_EQ(static_cast<NRTTIBase*>(handle), entity.get());
    EXPECT_EQ(copy.Get(), entity.get());
    EXPECT_EQ(copy->GetClassName(), NEntity::StaticGetClassName());
    EXPECT_EQ(Cast<NEntity>(copy), entity.get());

    entity.reset();
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(Cast<NEntity>(copy), nullptr);

    const auto replacement = std::make_unique<NEntity>();
    // A new object takes a new key, so the stale handle stays null.
    EXPECT_NE(replacement->GetHandle(), handle);
    EXPECT_EQ(copy.Get(), nullptr) << "a new object never answers an old handle";
}

// Keys far apart and a key handed out again after the counter wrapped: each
// lookup answers the object registered under that key now, however recently
// another object was found under it or under a key of the same low bits.
TEST(Handle, LookupsFollowTheKeyNotTheLastAnswer)
{
    NHandleTable::DestroyInstance();
    const uint32_t saved = NHandleTable::NextKey;
    // A fixed start of 100 puts the keys at known places.
    NHandleTable::NextKey = 100;
    auto first = std::make_unique<NEntity>();
    const NHandle firstHandle = first->GetHandle();
    // Each gap is a power of two, so the two keys share all their low bits below it.
    for (const uint32_t apart : {1u << 10, 1u << 13, 1u << 16, 1u << 20}) {
        NHandleTable::NextKey = firstHandle.GetKey() + apart;
        // other lives for one iteration only, and its key is removed before the next gap.
        const NEntity other;
        // A second round checks that the earlier answer is not reused for the other key.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(firstHandle.Get(), first.get()) << apart;
            EXPECT_EQ(other.GetHandle().Get(), &other) << apart;
        }
    }

    // The destroyed object's key, given to a new one as after a wrap.
    EXPECT_EQ(firstHandle.Get(), first.get());
    first.reset();
    EXPECT_EQ(firstHandle.Get(), nullptr);
    // Rewinding NextKey to the destroyed object's key hands that same key to the next object.
    NHandleTable::NextKey = firstHandle.GetKey();
    const NEntity reused;
    ASSERT_EQ(reused.GetHandle(), firstHandle);
    // The old handle now answers the object that holds its key.
    EXPECT_EQ(firstHandle.Get(), &reused);
    // Keys only ever count up for the rest of the run.
    NHandleTable::NextKey = std::max(saved, NHandleTable::NextKey);
}

TEST(Handle, NullAndUnknownHandles)
{
    EXPECT_EQ(NHandle().Get(), nullptr);
    EXPECT_TRUE(NHandle().IsNull());
    // A key no object was given resolves to null.
    EXPECT_EQ(NHandle(0xFFFFFFF0u).Get(), nullptr);

    NEntity entity;
    NHandleTable* const table = NHandleTable::GetInstance();
    const unsigned before = table->GetCount();
    table->RemoveHandle(NHandle(0xFFFFFFF0u));
    table->RemoveHandle(NHandle());
    // Removing an unknown or a null handle changes neither the count nor other entries.
    EXPECT_EQ(table->GetCount(), before);
    EXPECT_EQ(entity.GetHandle().Get(), &entity);
}

TEST(Handle, HandlesAreValidInsideDerivedConstructorsAndDestructors)
{
    struct Probe : NEntity
    {
        Probe(NRTTIBase** seenInConstructor, NRTTIBase** seenInDestructor)
            : SeenInDestructor(seenInDestructor)
        {
            *seenInConstructor = GetHandle().Get();
        }
        // Also records what the handle gives inside the derived destructor, after the derived
        // constructor has finished.
        ~Probe() override { *SeenInDestructor = GetHandle().Get(); }
        NRTTIBase** SeenInDestructor;
    };
    NRTTIBase* inConstructor = nullptr;
    NRTTIBase* inDestructor = nullptr;
    const Probe* address = nullptr;
    {
        Probe probe(&inConstructor, &inDestructor);
        address = &probe;
    }
    // Both records must equal the object's address.
    EXPECT_EQ(inConstructor, address);
    EXPECT_EQ(inDestructor, address);
}

TEST(Handle, ACopiedObjectHasItsOwnHandle)
{
    auto original = std::make_unique<NLooseObject>();
    NLooseObject copy(*original);
    // Copying an object gives the copy its own new key.
    EXPECT_NE(copy.GetHandle(), original->GetHandle());
    EXPECT_EQ(copy.GetHandle().Get(), &copy);

    NLooseObject assigned;
    const NHandle assignedHandle = assigned.GetHandle();
    assigned = copy;
    // Assignment keeps the target's handle.
    EXPECT_EQ(assigned.GetHandle(), assignedHandle);

    const NHandle originalHandle = original->GetHandle();
    original.reset();
    EXPECT_EQ(originalHandle.Get(), nullptr);
    EXPECT_EQ(copy.GetHandle().Get(), &copy) << "the copy survives the original";
}

TEST(Handle, ObjectsOutlivingTheTableAtShutdown)
{
    auto late = std::make_unique<NEntity>();
    const NHandle handle = late->GetHandle();
    NHandleTable::DestroyInstance();
    late.reset();
    // Destroying an object after the table is gone must not create a new table, and its old handle
    // resolves to null.
    EXPECT_EQ(NHandleTable::Instance, nullptr);
    EXPECT_EQ(handle.Get(), nullptr);
}

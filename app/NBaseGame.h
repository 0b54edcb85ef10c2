#pragma once
// NBaseGame: the engine's application object. So far it holds what the entity
// layer needs of it: the fixed game step with its deletion sweep, and the ways
// of clearing the entity collections it owns (kept on NCore).

#include "core/NCore.h"
#include "core/NHashedString.h"
#include "core/NUtilVector.h"

class NEntity;

class NBaseGame : public NCore
{
public:
    // The application object as an NBaseGame, creating a plain one on first
    // use when none exists and no quit is pending. Null during shutdown, and
    // when the object that exists is not an NBaseGame.
    static NBaseGame* GetInstance();

    // Makes the logic core ready (its symbols seeded) until start-up does.
    NBaseGame();
    ~NBaseGame() override;

    const char* GetLocalAppDataPathName() const override;

    // One fixed game step: the tick manager's fixed-step group, the deferred
    // logic actions, then the deletion sweep of the dynamic entities.
    virtual void update_game();

    // With viaDeleteComponent, each selected entity with a delete component is
    // marked (TryDelete(false)) for the next sweep; otherwise each selected
    // entity is saved, destroyed at once and its slot removed, without telling
    // its followers.
    virtual void ClearDynamicEntities(bool viaDeleteComponent);
    // Selects the entities that answer IsA for at least one of the names.
    virtual void ClearDynamicEntitiesOfType(NUtilVector<NHashedString> classNames, bool viaDeleteComponent);
    // Selects the entities that answer IsA for none of the names.
    virtual void ClearDynamicEntitiesNotOfType(NUtilVector<NHashedString> classNames, bool viaDeleteComponent);
    // Every persistent entity, in key order; with false the map is emptied.
    virtual void ClearPersistentEntities(bool viaDeleteComponent);

protected:
    // Destroys the marked dynamic entities, in list order.
    void SweepDeletedEntities();
    // Takes the entity off whatever it stands on and takes its riders off it
    // before it goes.
    void UnbaseForDeletion(NEntity* entity);

private:
    enum class Selection { All, OfType, NotOfType };
    void ClearDynamicSelection(Selection selection, const NUtilVector<NHashedString>& classNames,
                               bool viaDeleteComponent);
};

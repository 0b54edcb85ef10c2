#pragma once
// The collision world: one flat list of every live primitive, in registration
// order, and the skin kept between surfaces. Despite the name there is no
// tree: every query scans the list and rejects most candidates with a few
// cheap tests.
//
// Queries are re-entrant: each running sweep gathers its pieces into a list of
// its own, so a controller or callback may start another query inside one.

#include <cstdint>

#include "collision/NCollisionInterface.h"
#include "collision/NCollisionResult.h"
#include "core/NUtilVector.h"

class NGameOctree
{
public:
    // Whether the primitive of candidateOwner is kept out of a query made by
    // the primitive of moverOwner (both collision owners non-null, possibly
    // the same): the same entity, or an entity riding on the mover's. Set by
    // the layer that knows entities; without it only a shared owner is kept out.
    using OwnerExclusionFn = bool (*)(NRTTIBase* moverOwner, NRTTIBase* candidateOwner);
    static OwnerExclusionFn OwnerExclusion;

    static NGameOctree* Instance;
    // The world, made empty on first use.
    static NGameOctree* GetInstance();

    NGameOctree() = default;
    // Frees the list, not the primitives.
    ~NGameOctree();
    NGameOctree(const NGameOctree&) = delete;
    NGameOctree& operator=(const NGameOctree&) = delete;

    // Appends unless the primitive is already listed.
    void AddCollision(NCollisionInterface* primitive);
    // Removes the first entry equal to the primitive, if any.
    void RemoveCollision(NCollisionInterface* primitive);

    float GetSkin() const { return Skin; }
    const NUtilVector<NCollisionInterface*>& GetPrimitives() const { return Primitives; }

    // Moves the mover from start to end through the world. Appends every
    // contact in the order they happened, then a final entry whose position is
    // where the move ends. Blocking contacts bend the rest of the move by the
    // mover's response; the fifth ends it. Flags bit 0: stop at the first
    // blocking contact. Only primitives whose filter type shares a bit with
    // mask take part. Answers true when nothing was touched. `results` is
    // expected empty.
    bool Sweep(NUtilVector<NCollisionResult>& results, NCollisionInterface* mover,
               const NVec3& start, const NVec3& end, const uint32_t& flags, const uint32_t& mask);

    // Appends one entry per primitive the mover overlaps when placed at
    // position; answers whether there was any.
    bool Intersects(NUtilVector<NCollisionResult>& results, NCollisionInterface* mover,
                    const NVec3& position, const uint32_t& flags, const uint32_t& mask);

    // The steps of the queries, public so that each can be checked alone.
    bool SweepInner_1_CanEarlyOut(const NUtilVector<NCollisionResult>& results,
                                  NCollisionInterface* mover, NCollisionInterface* candidate,
                                  const NAABB& box, const NVec3& start, const NVec3& end,
                                  const uint32_t& flags, const uint32_t& mask);
    void SweepInner_2_TestPrimitive(NUtilVector<NExpandedCollision>& pieces,
                                    NCollisionInterface* mover, NCollisionInterface* candidate,
                                    NCollisionResult& best, const NVec3& segmentStart,
                                    const NVec3& segmentEnd, const uint32_t& flags);
    void SweepInner_3_ResolveResults(NUtilVector<NCollisionResult>& results,
                                     NCollisionInterface* mover, int& blockingHits,
                                     NCollisionResult& best, NVec3& segmentStart,
                                     NVec3& segmentEnd, bool& done, const uint32_t& flags);
    void IntersectionInner_2_TestPrimitive(NUtilVector<NCollisionResult>& results,
                                           NCollisionInterface* mover,
                                           NCollisionInterface* candidate, const NVec3& position);

private:
    // The owner test of the early-out: an entity never hits itself, and a
    // moving base never hits what rides on it.
    static bool SharesOwner(NCollisionInterface* mover, NCollisionInterface* candidate);

    class PieceListLease;

    NUtilVector<NCollisionInterface*> Primitives;
    float Skin = 0.015f;
    // One piece list per nesting depth of running sweeps, kept for reuse.
    NUtilVector<NUtilVector<NExpandedCollision>*> PiecePool;
    uint32_t PieceDepth = 0;
};

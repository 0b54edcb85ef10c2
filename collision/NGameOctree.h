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
#include "core/NScratchStack.h"
#include "core/NUtilVector.h"

class NEntity;
class NBasingComponent;
class NSpatialComponent;

class NGameOctree
{
public:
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
    // Appends a primitive being constructed, which cannot be listed yet,
    // without searching the list: a room of many lines is made in linear time.
    void AddNewCollision(NCollisionInterface* primitive);
    // Removes the entry equal to the primitive (there is at most one), if any.
    // The search runs from the end, where the newest primitives are: a
    // room's lines and entities, made last and deleted first.
    void RemoveCollision(NCollisionInterface* primitive);

    float GetSkin() const { return Skin; }
    const NUtilVector<NCollisionInterface*>& GetPrimitives() const { return Primitives; }

    // The early-out on each candidate's tight extents (on by default). It
    // never changes an answer, only what a query costs; turned off, every
    // candidate gets the plain sequence of tests, which is what the culled
    // scan is checked and measured against.
    void SetTightCulling(bool on) { TightCulling = on; }
    bool GetTightCulling() const { return TightCulling; }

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
    // The plain candidate test: the mover itself, trace primitives, filters,
    // the owner test, non-blocking primitives already reported, then the
    // bounding-box cull against box.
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
    // One pass of a sweep: every candidate the mover's segment can touch is
    // tested and the earliest contact kept in best. `box` is the query box.
    void SweepInner_Pass(const NUtilVector<NCollisionResult>& results, NCollisionInterface* mover,
                         NCollisionResult& best, const NVec3& segmentStart,
                         const NVec3& segmentEnd, const NAABB& box, const uint32_t& flags,
                         const uint32_t& mask);

private:
    class PieceListLease;
    struct MoverFacts;
    class PassWindow;

    void ScanPass(MoverFacts& mover, const NUtilVector<NCollisionResult>& results,
                  NUtilVector<NExpandedCollision>& pieces, NCollisionResult& best,
                  const NVec3& segmentStart, const NVec3& segmentEnd, const NAABB& box,
                  const uint32_t& flags, const uint32_t& mask);
    // Whether a query leaves the candidate out: the plain sequence of tests,
    // or, culling, the mover, the tight extents (against `culling` when
    // given) and then the rest.
    bool SkipsCandidate(MoverFacts& mover, const PassWindow* culling,
                        const NUtilVector<NCollisionResult>& results, NCollisionInterface* candidate,
                        const NAABB& box, const NVec3& start, const NVec3& end,
                        const uint32_t& flags, const uint32_t& mask);
    // The candidate tests after the mover and the geometry, in the plain order.
    bool RejectsCandidate(MoverFacts& mover, const NUtilVector<NCollisionResult>& results,
                          NCollisionInterface* candidate, const NAABB& box, const uint32_t& flags,
                          const uint32_t& mask);
    // The owner test: an entity never hits itself, and a moving base never
    // hits what rides on it.
    static bool SharesOwner(MoverFacts& mover, NCollisionInterface* candidate);

    NUtilVector<NCollisionInterface*> Primitives;
    float Skin = 0.015f;
    bool TightCulling = true;
    // One piece list per nesting depth of running sweeps, kept for reuse.
    NScratchStack<NUtilVector<NExpandedCollision>> PiecePool;
};

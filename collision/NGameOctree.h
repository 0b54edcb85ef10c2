#pragma once
// The collision world: one flat list of every live primitive, in registration
// order, and the skin kept between surfaces. Despite the name there is no
// tree. A query visits candidates in list order and rejects most with a few
// cheap tests; during a fixed step (IndexedStep) it visits only those a
// candidate index files near its path, so that a step of n movers costs
// n times a move instead of n times the whole list. Both ways give the same
// answers, bit for bit.
//
// Queries are re-entrant: each running sweep gathers its pieces into a list of
// its own, so a controller or callback may start another query inside one.

#include <cstdint>

#include "collision/NCandidateIndex.h"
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

    // The candidate index, kept up to date while on. Turning it on has every
    // primitive read afresh before the next query. While it is on, whoever
    // moves a primitive other than by the world's own queries tells the
    // world (ControllerMoved, PrimitiveChanged) before the next query; the
    // fixed step turns it on at its start, since anything may move between
    // steps, and off at its end.
    void SetCandidateIndex(bool on);
    bool GetCandidateIndex() const { return IndexOn; }
    // Whether queries look candidates up in the index while it is on (they
    // do unless told otherwise). Told not to, they scan the whole list while
    // the index keeps track as ever: the plain scan the index is checked and
    // measured against.
    void SetUseCandidateIndex(bool use) { UseIndex = use; }
    bool GetUseCandidateIndex() const { return UseIndex; }
    // The primitives this controller places stand somewhere else now.
    void ControllerMoved(NCollisionInterfaceController* controller);
    // The primitive's controller or size changed.
    void PrimitiveChanged(NCollisionInterface* primitive);
    // How many candidates queries have examined (each one a mover's query
    // looked at, whatever the outcome), and how many primitives the index
    // re-read: the work that grows with the world's size.
    uint64_t GetCandidatesExamined() const { return Examined; }
    uint64_t GetIndexRereads() const { return Index.GetRereads(); }

    // The index on for the length of a fixed step. The world
    // in place at the end is the one turned off: shutting down inside a
    // step leaves nothing dangling.
    class IndexedStep
    {
    public:
        IndexedStep() { GetInstance()->SetCandidateIndex(true); }
        ~IndexedStep()
        {
            if (Instance)
                Instance->SetCandidateIndex(false);
        }
        IndexedStep(const IndexedStep&) = delete;
        IndexedStep& operator=(const IndexedStep&) = delete;
    };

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
    struct KeptGather;
    struct MoverFacts;
    class PassWindow;
    class RemovalWatch;

    // Visits every candidate the query may touch in list order: each one
    // the index files near the window, or, without index or window, the
    // whole list. `visit` examines one candidate.
    template <class Visit>
    void VisitCandidates(MoverFacts& mover, const PassWindow* culling, const Visit& visit);
    // The whole list from index `first` on; the count is re-read every time,
    // as a callback may add or remove primitives.
    template <class Visit>
    void VisitFrom(uint32_t first, const Visit& visit);
    // The candidates the index holds for the window, in list order; false
    // when the index cannot narrow this query.
    template <class Visit>
    bool VisitIndexed(MoverFacts& mover, const PassWindow& window, const Visit& visit);
    // Appends the candidates the index holds for the window, sorted into
    // list order; false when the index cannot narrow this query.
    bool GatherSorted(const MoverFacts& mover, const PassWindow& window,
                      NUtilVector<NCandidateIndex::Candidate>& candidates);
    void Register(NCollisionInterface* primitive);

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
    // Beside each listed primitive: its slot in the index and its order key,
    // which grows with every registration, so that the keys run ascending
    // along the list.
    NUtilVector<uint32_t> Slots;
    NUtilVector<uint64_t> Orders;
    uint64_t NextOrder = 0;
    // Counts additions and removals: a query that sees it change while it
    // visits indexed candidates goes on as the plain scan would.
    uint32_t Mutations = 0;
    // The order keys of primitives removed while indexed visits run.
    NUtilVector<uint64_t> RemovalLog;
    uint32_t IndexedVisits = 0;
    NCandidateIndex Index;
    bool IndexOn = false;
    bool UseIndex = true;
    uint64_t Examined = 0;
    // One candidate list per nesting depth of running queries.
    NScratchStack<NUtilVector<NCandidateIndex::Candidate>> CandidatePool;
    // One kept gather per nesting depth of running sweeps.
    NScratchStack<KeptGather> KeptPool;
    float Skin = 0.015f;
    bool TightCulling = true;
    // One piece list per nesting depth of running sweeps, kept for reuse.
    NScratchStack<NUtilVector<NExpandedCollision>> PiecePool;
};

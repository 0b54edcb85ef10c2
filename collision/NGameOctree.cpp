#include "collision/NGameOctree.h"

#include "collision/NCollisionInstance.h"
#include "collision/NPhysicsGlobals.h"

NGameOctree* NGameOctree::Instance = nullptr;
NGameOctree::OwnerExclusionFn NGameOctree::OwnerExclusion = nullptr;

// Lends a sweep the piece list of its nesting depth for the length of the
// call: a query started from inside another one gets a list of its own, and
// after the first sweeps no query allocates.
class NGameOctree::PieceListLease
{
public:
    explicit PieceListLease(NGameOctree& world) : World(world)
    {
        if (World.PieceDepth == World.PiecePool.count)
            World.PiecePool.push(new NUtilVector<NExpandedCollision>());
        List = World.PiecePool[World.PieceDepth++];
        List->setFixed(true);
        List->count = 0;
    }
    ~PieceListLease()
    {
        List->count = 0;
        --World.PieceDepth;
    }
    PieceListLease(const PieceListLease&) = delete;
    PieceListLease& operator=(const PieceListLease&) = delete;

    NUtilVector<NExpandedCollision>& Get() { return *List; }

private:
    NGameOctree& World;
    NUtilVector<NExpandedCollision>* List;
};

NGameOctree::~NGameOctree()
{
    for (uint32_t i = 0; i < PiecePool.count; ++i)
        delete PiecePool[i];
}

NGameOctree* NGameOctree::GetInstance()
{
    if (!Instance)
        Instance = new NGameOctree();
    return Instance;
}

void NGameOctree::AddCollision(NCollisionInterface* primitive)
{
    Primitives.pushUniqueElement(primitive);
}

void NGameOctree::RemoveCollision(NCollisionInterface* primitive)
{
    Primitives.removeElement(primitive);
}

bool NGameOctree::SharesOwner(NCollisionInterface* mover, NCollisionInterface* candidate)
{
    NCollisionInterfaceController* moverController = mover->GetController();
    NCollisionInterfaceController* candidateController = candidate->GetController();
    if (!moverController || !candidateController)
        return false;
    NRTTIBase* moverOwner = moverController->GetCollisionOwner();
    NRTTIBase* candidateOwner = candidateController->GetCollisionOwner();
    if (!moverOwner || !candidateOwner)
        return false;
    // Name tests last: they cost more than the pointer tests above.
    if (!Cast<NCollisionInstance>(mover) || !Cast<NCollisionInstance>(candidate))
        return false;
    if (OwnerExclusion)
        return OwnerExclusion(moverOwner, candidateOwner);
    return moverOwner == candidateOwner;
}

bool NGameOctree::SweepInner_1_CanEarlyOut(const NUtilVector<NCollisionResult>& results,
                                           NCollisionInterface* mover,
                                           NCollisionInterface* candidate, const NAABB& box,
                                           const NVec3&, const NVec3&, const uint32_t& flags,
                                           const uint32_t& mask)
{
    // Cheapest first: pointers, controller presence, masks, owners, boxes.
    if (candidate == mover)
        return true;
    if (candidate->IsTracePrimitive())
        return true;
    if (!candidate->PassesFilters(flags, mask))
        return true;
    if (SharesOwner(mover, candidate))
        return true;
    // A primitive that does not block is reported once per query.
    if (!candidate->BlocksOther(mover)) {
        for (uint32_t i = 0; i < results.count; ++i)
            if (results[i].other == candidate)
                return true;
    }
    const NAABB bounds = candidate->GetBoundingAABB()
                             .Translated(candidate->GetController()->GetPosition())
                             .Expanded(Skin);
    return !bounds.Overlaps(box);
}

void NGameOctree::SweepInner_2_TestPrimitive(NUtilVector<NExpandedCollision>& pieces,
                                             NCollisionInterface* mover,
                                             NCollisionInterface* candidate,
                                             NCollisionResult& best, const NVec3& segmentStart,
                                             const NVec3& segmentEnd, const uint32_t& flags)
{
    NCollisionResult r;
    pieces.count = 0;
    if (candidate->GatherExpandedGeometry(pieces, mover, mover)) {
        for (uint32_t i = 0; i < pieces.count; ++i) {
            if (pieces[i].Sweep(r, segmentStart, segmentEnd, flags))
                continue;
            r.surfaceNormal = r.responseNormal;
            // Strictly earlier: of equal contacts the first one found stays.
            if (best.fraction > r.fraction) {
                best = r;
                best.other = candidate;
                if (NCollisionInterfaceController* controller = mover->GetController())
                    controller->OverrideCollisionResult(best);
            }
        }
    }
    pieces.count = 0;
}

void NGameOctree::SweepInner_3_ResolveResults(NUtilVector<NCollisionResult>& results,
                                              NCollisionInterface* mover, int& blockingHits,
                                              NCollisionResult& best, NVec3& segmentStart,
                                              NVec3& segmentEnd, bool& done,
                                              const uint32_t& flags)
{
    results.push(best);
    const bool blocks = best.other->BlocksOther(mover);
    if (blocks)
        ++blockingHits;
    if (blockingHits > 4) {
        done = true;
        segmentEnd = segmentStart + (segmentEnd - segmentStart) * best.fraction;
        return;
    }
    // A contact that does not block leaves the move alone; the next pass
    // sweeps the same segment without it.
    if (!blocks)
        return;

    const NVec3 d = segmentEnd - segmentStart;
    const NVec3 advance = d * best.fraction;
    const NVec3 rest = d - advance;
    const NVec3& sn = best.surfaceNormal;
    const bool haveNormal = Dot(sn, sn) > 0.0f;
    const NVec3 q = haveNormal ? Projection(rest, sn) : rest;

    NVec3 newStart = segmentStart + advance;
    NVec3 newRest;
    switch (mover->GetCollisionResponseType()) {
    case CollisionResponse_Bounce:
        newRest = rest - q * 2.0f;
        break;
    case CollisionResponse_Slide:
    case CollisionResponse_Slide2: {
        const NVec3 s = rest - q;
        const NVec3 u = Normalize(s) * rest.length();
        const NVec3& up = NPhysicsGlobals::WorldUp;
        NVec3 sv = s;
        NVec3 uv = u;
        NVec3 sh;
        NVec3 uh;
        if (Dot(up, up) > 0.0f) {
            sv = Projection(s, up);
            sh = s - sv;
            uv = Projection(u, up);
            uh = u - uv;
        }
        float h = NPhysicsGlobals::SlideAlphaHorizontal;
        float a = NPhysicsGlobals::SlideAlphaVertical;
        if (NCollisionInterfaceController* controller = mover->GetController())
            controller->OverrideSlideAlphas(h, a, false);
        newRest = sv + (uv - sv) * a + sh + (uh - sh) * h;
        if (haveNormal)
            newRest = newRest - Projection(newRest, sn);
        break;
    }
    case CollisionResponse_PassThrough:
        // Continue from just beyond the surface towards the same end point.
        newStart = segmentStart + advance + Normalize(d) * (2.0f * Skin);
        newRest = segmentEnd - newStart;
        break;
    default:
        break;
    }
    if (flags & 1u)
        newRest = NVec3();
    segmentStart = newStart;
    segmentEnd = newStart + newRest;
}

bool NGameOctree::Sweep(NUtilVector<NCollisionResult>& results, NCollisionInterface* mover,
                        const NVec3& start, const NVec3& end, const uint32_t& flags,
                        const uint32_t& mask)
{
    NVec3 segmentStart = start;
    NVec3 segmentEnd = end;
    int blockingHits = 0;
    bool done = false;
    PieceListLease lease(*this);
    NUtilVector<NExpandedCollision>& pieces = lease.Get();
    // The query box is built from the whole move, not the current segment.
    const NAABB box = mover->GetTraversalAABB(start, end).Expanded(Skin);
    for (;;) {
        NCollisionResult best;
        // The count is re-read every time: a callback may add or remove primitives.
        for (uint32_t i = 0; i < Primitives.count; ++i) {
            NCollisionInterface* candidate = Primitives[i];
            if (SweepInner_1_CanEarlyOut(results, mover, candidate, box, start, end, flags, mask))
                continue;
            SweepInner_2_TestPrimitive(pieces, mover, candidate, best, segmentStart, segmentEnd,
                                       flags);
        }
        if (!(best.fraction <= 1.0f))
            break;
        SweepInner_3_ResolveResults(results, mover, blockingHits, best, segmentStart, segmentEnd,
                                    done, flags);
        if (done)
            break;
    }
    NCollisionResult final;
    final.position = segmentEnd;
    results.push(final);
    return results.count == 1;
}

void NGameOctree::IntersectionInner_2_TestPrimitive(NUtilVector<NCollisionResult>& results,
                                                    NCollisionInterface* mover,
                                                    NCollisionInterface* candidate,
                                                    const NVec3& position)
{
    if (!candidate->Intersects(mover, position, mover))
        return;
    NCollisionResult hit;
    hit.other = candidate;
    results.push(hit);
}

bool NGameOctree::Intersects(NUtilVector<NCollisionResult>& results, NCollisionInterface* mover,
                             const NVec3& position, const uint32_t& flags, const uint32_t& mask)
{
    const NAABB box = mover->GetTraversalAABB(position, position).Expanded(Skin);
    for (uint32_t i = 0; i < Primitives.count; ++i) {
        NCollisionInterface* candidate = Primitives[i];
        if (SweepInner_1_CanEarlyOut(results, mover, candidate, box, position, position, flags,
                                     mask))
            continue;
        IntersectionInner_2_TestPrimitive(results, mover, candidate, position);
    }
    return results.count > 0;
}

#include "collision/NGameOctree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "collision/NBasingComponent.h"
#include "collision/NCollisionInstance.h"
#include "collision/NPhysicsGlobals.h"
#include "collision/NSpatialComponent.h"
#include "entity/NEntity.h"

NGameOctree* NGameOctree::Instance = nullptr;

// Lends a sweep the piece list of its nesting depth for the length of the
// call: a query started from inside another one gets a list of its own, and
// after the first sweeps no query allocates.
class NGameOctree::PieceListLease
{
public:
    explicit PieceListLease(NGameOctree& world) : Lease(world.PiecePool)
    {
        Lease.Get().setFixed(true);
        Lease.Get().count = 0;
    }
    ~PieceListLease() { Lease.Get().count = 0; }
    PieceListLease(const PieceListLease&) = delete;
    PieceListLease& operator=(const PieceListLease&) = delete;

    NUtilVector<NExpandedCollision>& Get() { return Lease.Get(); }

private:
    NScratchStack<NUtilVector<NExpandedCollision>>::Lease Lease;
};

NGameOctree::~NGameOctree() = default;

NGameOctree* NGameOctree::GetInstance()
{
    if (!Instance)
        Instance = new NGameOctree();
    return Instance;
}

void NGameOctree::AddCollision(NCollisionInterface* primitive)
{
    if (Primitives.find(primitive) < 0)
        Register(primitive);
}

void NGameOctree::AddNewCollision(NCollisionInterface* primitive)
{
    Register(primitive);
}

void NGameOctree::Register(NCollisionInterface* primitive)
{
    const uint64_t order = NextOrder++;
    Primitives.push(primitive);
    Orders.push(order);
    Slots.push(Index.Add(primitive, order));
    ++Mutations;
}

void NGameOctree::RemoveCollision(NCollisionInterface* primitive)
{
    for (uint32_t i = Primitives.count; i-- > 0;) {
        if (Primitives[i] == primitive) {
            if (IndexedVisits > 0)
                RemovalLog.push(Orders[i]);
            Index.Remove(Slots[i]);
            Primitives.erase(i, 1);
            Slots.erase(i, 1);
            Orders.erase(i, 1);
            ++Mutations;
            return;
        }
    }
}

void NGameOctree::SetCandidateIndex(bool on)
{
    if (on && !IndexOn)
        Index.MarkAll();
    IndexOn = on;
}

void NGameOctree::ControllerMoved(NCollisionInterfaceController* controller)
{
    if (IndexOn)
        Index.MarkController(controller);
}

void NGameOctree::PrimitiveChanged(NCollisionInterface* primitive)
{
    if (!IndexOn)
        return;
    // From the end: a primitive changes mostly right after it is made.
    for (uint32_t i = Primitives.count; i-- > 0;) {
        if (Primitives[i] == primitive) {
            Index.MarkSlot(Slots[i]);
            return;
        }
    }
}

// Keeps the order keys of primitives removed while an indexed visit runs,
// for as long as the outermost one runs.
class NGameOctree::RemovalWatch
{
public:
    explicit RemovalWatch(NGameOctree& world) : World(world) { ++World.IndexedVisits; }
    ~RemovalWatch()
    {
        if (--World.IndexedVisits == 0)
            World.RemovalLog.count = 0;
    }
    RemovalWatch(const RemovalWatch&) = delete;
    RemovalWatch& operator=(const RemovalWatch&) = delete;

private:
    NGameOctree& World;
};

// The candidates a sweep's last indexed pass gathered, in list order, and
// what for: the pass after a contact that does not block sweeps the same
// segment, and while the index and the list stay as they were, a gather
// would answer the same.
struct NGameOctree::KeptGather
{
    NUtilVector<NCandidateIndex::Candidate> candidates;
    bool valid = false;
    NVec3 start;
    NVec3 end;
    uint64_t version = 0;
    uint32_t mutations = 0;

    static bool SameBits(const NVec3& a, const NVec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    void Keep(const NVec3& from, const NVec3& to, uint64_t indexVersion, uint32_t listMutations)
    {
        valid = true;
        start = from;
        end = to;
        version = indexVersion;
        mutations = listMutations;
    }

    bool Holds(const NVec3& from, const NVec3& to, uint64_t indexVersion, uint32_t listMutations) const
    {
        return valid && version == indexVersion && mutations == listMutations && SameBits(start, from) &&
               SameBits(end, to);
    }
};

// What the owner test needs of the mover, found once per query, and the
// basing component of the candidate entity looked at last: a room's lines all
// belong to one entity, which has none, and asking it costs a scan of its
// components. Nothing a query calls while it runs (filters, gathers, the
// controller's overrides) adds or removes components.
struct NGameOctree::MoverFacts
{
    NCollisionInterface* mover;
    // Set when the mover is an instance whose controller's collision owner is
    // a spatial component with an entity: only then is the owner test made.
    NSpatialComponent* spatial = nullptr;
    NEntity* entity = nullptr;
    // How far the mover reaches from its centre; false turns the early-out
    // on tight extents off for this query.
    bool hasReach = false;
    NVec3 reach;
    // Where a sweep keeps its last gather between passes; null for a query
    // of one pass.
    KeptGather* kept = nullptr;

    explicit MoverFacts(NCollisionInterface* moving) : mover(moving)
    {
        // Pointer tests before name tests.
        NCollisionInterfaceController* const controller = mover->GetController();
        NRTTIBase* const collisionOwner = controller ? controller->GetCollisionOwner() : nullptr;
        if (!collisionOwner)
            return;
        NSpatialComponent* const owner = Cast<NSpatialComponent>(collisionOwner);
        if (owner && owner->owner && Cast<NCollisionInstance>(mover)) {
            spatial = owner;
            entity = owner->owner;
        }
    }

    // Reads the mover's reach, for the queries that cull on tight extents.
    void ReadReach() { hasReach = mover->GetSweepReach(reach); }

    NBasingComponent* MoverBasing()
    {
        if (!moverBasingKnown) {
            moverBasing = entity->GetComponent<NBasingComponent>();
            moverBasingKnown = true;
        }
        return moverBasing;
    }

    NBasingComponent* BasingOf(NEntity* candidate)
    {
        if (candidate != lastEntity) {
            lastEntity = candidate;
            lastBasing = candidate->GetComponent<NBasingComponent>();
        }
        return lastBasing;
    }

private:
    NBasingComponent* moverBasing = nullptr;
    bool moverBasingKnown = false;
    NEntity* lastEntity = nullptr;
    NBasingComponent* lastBasing = nullptr;
};

// The region one pass can touch, and the test of a candidate's tight extents
// against it. A piece sweep reports a contact at a crossing point up to
// skin / |n·d| beyond the end of the segment (n the piece's facing, d the
// segment), so the segment is lengthened by that much for the facings the
// candidate has; a facing the segment runs exactly along is never entered.
// Every bound carries a margin well above the rounding of the piece sweeps,
// so that the test only ever rejects what the full test would miss.
class NGameOctree::PassWindow
{
public:
    // A sweep of the segment a→b.
    PassWindow(const NVec3& a, const NVec3& b, float skin) : A(a), B(b), D(b - a), Skin(skin)
    {
        Err = 1e-5f * (1.0f + MaxAbs(a) + MaxAbs(b));
        const float tx = AxisLength(D.x);
        const float ty = AxisLength(D.y);
        AxesLength = tx > ty ? tx : ty;
        if (AxesLength >= 0.0f)
            Span(AxesLength, AxesLo, AxesHi);
        FinishAxes();
    }
    // An overlap test at one position.
    PassWindow(const NVec3& position, float skin) : A(position), B(position), Skin(skin), IsPoint(true)
    {
        Err = 1e-5f * (1.0f + MaxAbs(position));
        AxesLength = 0.0f;
        AxesLo = AxesHi = position;
        FinishAxes();
    }

    // Where MayTouch can accept a candidate whose extents face along the
    // axes and whose box keeps within `magnitude` of the origin: within the
    // box [lo, hi] for a bounded window, or within `margin` of the ray from
    // `a` along `d` for one that runs on without end (along an axis the
    // segment barely moves on). False when it accepts no such candidate.
    struct AxesReach
    {
        bool ray = false;
        NVec3 lo;
        NVec3 hi;
        NVec3 a;
        NVec3 d;
        float margin = 0.0f;
    };
    bool AxesRegion(float magnitude, AxesReach& out) const
    {
        if (AxesLength < 0.0f)
            return false;
        out.ray = !AxesBounded;
        if (AxesBounded) {
            out.lo = AxesGrownLo;
            out.hi = AxesGrownHi;
            return true;
        }
        out.a = A;
        out.d = D;
        out.margin = Skin + Err + 1e-5f * magnitude;
        return true;
    }

    // The segment swept (both ends the position for an overlap test).
    const NVec3& Start() const { return A; }
    const NVec3& End() const { return B; }

    bool MayTouch(const NTightExtents& e) const
    {
        // The common case, a box or level wall against a bounded pass: four
        // comparisons with the window grown by the margin.
        if (e.facing == NTightExtents::Facing::Axes && AxesBounded) {
            if (e.box.max.x < AxesGrownLo.x || e.box.min.x > AxesGrownHi.x || e.box.max.y < AxesGrownLo.y ||
                e.box.min.y > AxesGrownHi.y)
                return false;
            if (IsPoint)
                return true;
            return !StartsInside(e) && Crosses(e.box, AxesMargin, AxesLength, false);
        }
        return MayTouchAnyWay(e);
    }

private:
    static constexpr float kUnbounded = std::numeric_limits<float>::infinity();

    // Rounding grows with the size of the coordinates where a contact lies.
    // Within a bounded window that is the window's own size; on an unbounded
    // one it is bounded by the candidate's box, which holds the contact.
    void FinishAxes()
    {
        AxesBounded = AxesLength >= 0.0f && AxesLength != kUnbounded;
        if (!AxesBounded)
            return;
        AxesMargin = Skin + Err + 1e-5f * Max(MaxAbs(AxesLo), MaxAbs(AxesHi));
        const NVec3 m(AxesMargin, AxesMargin, AxesMargin);
        AxesGrownLo = AxesLo - m;
        AxesGrownHi = AxesHi + m;
    }

    // Whether a sweep starts inside an outline that faces out, clear of each
    // side by more than the rounding of the piece sweeps: every piece then
    // has the start behind it, and a piece is only met from its front.
    bool StartsInside(const NTightExtents& e) const
    {
        if (!e.openInside || IsPoint)
            return false;
        const float margin = Err + 1e-5f * MaxAbsXY(e.box);
        return A.x > e.box.min.x + margin && A.x < e.box.max.x - margin && A.y > e.box.min.y + margin &&
               A.y < e.box.max.y - margin;
    }

    bool MayTouchAnyWay(const NTightExtents& e) const
    {
        if (StartsInside(e))
            return false;
        const bool withZ = e.facing == NTightExtents::Facing::Any;
        // An infinite side makes the margin infinite: such a box is kept.
        float magnitude = MaxAbsXY(e.box);
        if (withZ)
            magnitude = Max(magnitude, Max(std::fabs(e.box.min.z), std::fabs(e.box.max.z)));
        const float margin = Skin + Err + 1e-5f * magnitude;
        if (e.facing == NTightExtents::Facing::Axes || IsPoint) {
            if (AxesLength < 0.0f)
                return false;
            if (Misses(e.box, margin, AxesLo, AxesHi, withZ))
                return false;
            return IsPoint || Crosses(e.box, margin, AxesLength, withZ);
        }
        const float length =
            e.facing == NTightExtents::Facing::Normal ? SlantLength(e.normal) : kUnbounded;
        if (length < 0.0f)
            return false;
        NVec3 lo;
        NVec3 hi;
        Span(length, lo, hi);
        return !Misses(e.box, margin, lo, hi, withZ) && Crosses(e.box, margin, length, withZ);
    }

    static float Max(float a, float b) { return a > b ? a : b; }
    static float At(const NVec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
    static float MaxAbs(const NVec3& v)
    {
        return Max(Max(std::fabs(v.x), std::fabs(v.y)), std::fabs(v.z));
    }
    static float MaxAbsXY(const NAABB& b)
    {
        return Max(Max(std::fabs(b.min.x), std::fabs(b.max.x)), Max(std::fabs(b.min.y), std::fabs(b.max.y)));
    }

    // The box of the segment lengthened to `length` times itself.
    void Span(float length, NVec3& lo, NVec3& hi) const
    {
        const auto far = [&](float a, float d) {
            return d == 0.0f ? a : length == kUnbounded ? std::copysign(kUnbounded, d) : a + d * length;
        };
        const NVec3 end(far(A.x, D.x), far(A.y, D.y), far(A.z, D.z));
        lo = NVec3(A.x < end.x ? A.x : end.x, A.y < end.y ? A.y : end.y, A.z < end.z ? A.z : end.z);
        hi = NVec3(A.x < end.x ? end.x : A.x, A.y < end.y ? end.y : A.y, A.z < end.z ? end.z : A.z);
    }

    static bool Misses(const NAABB& box, float margin, const NVec3& lo, const NVec3& hi, bool withZ)
    {
        if (box.max.x + margin < lo.x || box.min.x - margin > hi.x || box.max.y + margin < lo.y ||
            box.min.y - margin > hi.y)
            return true;
        return withZ && (box.max.z + margin < lo.z || box.min.z - margin > hi.z);
    }

    // Whether the lengthened segment itself, not only its box, passes
    // through the grown box: the slab test.
    bool Crosses(const NAABB& box, float margin, float length, bool withZ) const
    {
        float enter = 0.0f;
        float exit = length;
        for (int axis = 0; axis < (withZ ? 3 : 2); ++axis) {
            const float d = At(D, axis);
            if (d == 0.0f)
                continue;
            float t0 = (At(box.min, axis) - margin - At(A, axis)) / d;
            float t1 = (At(box.max, axis) + margin - At(A, axis)) / d;
            if (t0 > t1) {
                const float t = t0;
                t0 = t1;
                t1 = t;
            }
            enter = Max(enter, t0);
            exit = t1 < exit ? t1 : exit;
            if (enter > exit)
                return false;
        }
        return true;
    }

    // How far along the segment (1 = its end) a piece with the given rate of
    // approach |n·d| can still be crossed: unbounded when that rate is lost
    // in rounding.
    float ReachAlong(float approach, float err) const
    {
        if (!(approach > 2.0f * err))
            return kUnbounded;
        return 1.0f + (Skin + Err) / (approach - err);
    }
    // -1 for pieces facing along an axis the segment does not move on.
    float AxisLength(float along) const { return along == 0.0f ? -1.0f : ReachAlong(std::fabs(along), Err); }
    float SlantLength(const NVec3& normal) const
    {
        const float approach = std::fabs(normal.x * D.x + normal.y * D.y);
        return ReachAlong(approach, Err + 1e-6f * (std::fabs(D.x) + std::fabs(D.y)));
    }

    NVec3 A;
    NVec3 B;
    NVec3 D;
    float Skin;
    float Err = 0.0f;
    float AxesLength = -1.0f;
    NVec3 AxesLo;
    NVec3 AxesHi;
    bool IsPoint = false;
    // The window for level pieces when it is bounded, grown by its margin.
    bool AxesBounded = false;
    float AxesMargin = 0.0f;
    NVec3 AxesGrownLo;
    NVec3 AxesGrownHi;
};

bool NGameOctree::SharesOwner(MoverFacts& mover, NCollisionInterface* candidate)
{
    if (!mover.entity)
        return false;
    NCollisionInterfaceController* const controller = candidate->GetController();
    if (!controller || !Cast<NCollisionInstance>(candidate))
        return false;
    NSpatialComponent* const spatial = Cast<NSpatialComponent>(controller->GetCollisionOwner());
    if (!spatial || !spatial->owner)
        return false;
    NEntity* const entity = spatial->owner;
    if (spatial == mover.spatial || entity == mover.entity)
        return true;
    NBasingComponent* const moverBasing = mover.MoverBasing();
    if (!moverBasing)
        return false;
    NBasingComponent* const basing = mover.BasingOf(entity);
    return basing && basing->base == mover.entity;
}

bool NGameOctree::RejectsCandidate(MoverFacts& mover, const NUtilVector<NCollisionResult>& results,
                                   NCollisionInterface* candidate, const NAABB& box,
                                   const uint32_t& flags, const uint32_t& mask)
{
    if (candidate->IsTracePrimitive())
        return true;
    if (!candidate->PassesFilters(flags, mask))
        return true;
    if (SharesOwner(mover, candidate))
        return true;
    // A primitive that does not block is reported once per query. Whether it
    // was reported is asked first: it is the cheaper half, and the blocks
    // callback is then asked only of primitives met before in this query.
    for (uint32_t i = 0; i < results.count; ++i) {
        if (results[i].other == candidate) {
            if (!candidate->BlocksOther(mover.mover))
                return true;
            break;
        }
    }
    const NAABB bounds = candidate->GetBoundingAABB()
                             .Translated(candidate->GetController()->GetPosition())
                             .Expanded(Skin);
    return !bounds.Overlaps(box);
}

bool NGameOctree::SweepInner_1_CanEarlyOut(const NUtilVector<NCollisionResult>& results,
                                           NCollisionInterface* mover,
                                           NCollisionInterface* candidate, const NAABB& box,
                                           const NVec3&, const NVec3&, const uint32_t& flags,
                                           const uint32_t& mask)
{
    if (candidate == mover)
        return true;
    MoverFacts facts(mover);
    return RejectsCandidate(facts, results, candidate, box, flags, mask);
}

template <class Visit>
void NGameOctree::VisitFrom(uint32_t first, const Visit& visit)
{
    for (uint32_t i = first; i < Primitives.count; ++i)
        visit(Primitives[i]);
}

bool NGameOctree::GatherSorted(const MoverFacts& mover, const PassWindow& window,
                               NUtilVector<NCandidateIndex::Candidate>& candidates)
{
    candidates.setFixed(true);
    candidates.count = 0;
    // A query gathers each primitive at most once.
    if (candidates.capacity < Primitives.count)
        candidates.setMinCapacity(Primitives.count * 2);
    const float reach = std::fmax(std::fabs(mover.reach.x), std::fabs(mover.reach.y));
    PassWindow::AxesReach region;
    if (window.AxesRegion(Index.GetFiledMagnitude() + reach, region)) {
        // A candidate's extents at the mover's reach lie within its filed
        // extents grown by the reach; the slack covers their rounding.
        const NVec3& lo = region.ray ? region.a : region.lo;
        const NVec3& hi = region.ray ? region.a : region.hi;
        const float magnitude = std::fmax(Index.GetFiledMagnitude(),
                                          std::fmax(std::fmax(std::fabs(lo.x), std::fabs(lo.y)),
                                                    std::fmax(std::fabs(hi.x), std::fabs(hi.y))));
        const float slack = 1e-3f + 1e-5f * (std::isfinite(magnitude) ? magnitude : 0.0f);
        const float gx = std::fabs(mover.reach.x) * 1.0001f + slack;
        const float gy = std::fabs(mover.reach.y) * 1.0001f + slack;
        const bool gathered =
            region.ray ? Index.GatherAlong(region.a.x, region.a.y, region.d.x, region.d.y,
                                           gx + region.margin, gy + region.margin, candidates)
                       : Index.Gather(lo.x - gx, lo.y - gy, hi.x + gx, hi.y + gy, candidates);
        if (!gathered)
            return false;
    } else {
        Index.GatherUnfiled(candidates);
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const NCandidateIndex::Candidate& a, const NCandidateIndex::Candidate& b) {
                  return a.order < b.order;
              });
    return true;
}

template <class Visit>
bool NGameOctree::VisitIndexed(MoverFacts& mover, const PassWindow& window, const Visit& visit)
{
    Index.Refresh();
    NScratchStack<NUtilVector<NCandidateIndex::Candidate>>::Lease lease(CandidatePool);
    KeptGather* const kept = mover.kept;
    NUtilVector<NCandidateIndex::Candidate>& candidates = kept ? kept->candidates : lease.Get();
    if (!kept || !kept->Holds(window.Start(), window.End(), Index.GetVersion(), Mutations)) {
        if (kept)
            kept->valid = false;
        if (!GatherSorted(mover, window, candidates))
            return false;
        if (kept)
            kept->Keep(window.Start(), window.End(), Index.GetVersion(), Mutations);
    }
    const uint32_t mutations = Mutations;
    const RemovalWatch watch(*this);
    for (uint32_t k = 0; k < candidates.count; ++k) {
        const uint32_t removedBefore = RemovalLog.count;
        visit(candidates[k].primitive);
        if (Mutations != mutations) {
            // The plain scan goes on after the place this candidate had in
            // the list before its tests changed the list: the primitives
            // listed before it now, and those removed meanwhile that were.
            const uint64_t order = candidates[k].order;
            uint32_t listed = static_cast<uint32_t>(
                std::lower_bound(Orders.begin(), Orders.end(), order) - Orders.begin());
            for (uint32_t r = removedBefore; r < RemovalLog.count; ++r)
                listed += RemovalLog[r] < order ? 1u : 0u;
            VisitFrom(listed + 1, visit);
            break;
        }
    }
    if (!kept)
        candidates.count = 0;
    return true;
}

template <class Visit>
void NGameOctree::VisitCandidates(MoverFacts& mover, const PassWindow* culling, const Visit& visit)
{
    if (IndexOn && UseIndex && culling && VisitIndexed(mover, *culling, visit))
        return;
    VisitFrom(0, visit);
}

void NGameOctree::ScanPass(MoverFacts& mover, const NUtilVector<NCollisionResult>& results,
                           NUtilVector<NExpandedCollision>& pieces, NCollisionResult& best,
                           const NVec3& segmentStart, const NVec3& segmentEnd, const NAABB& box,
                           const uint32_t& flags, const uint32_t& mask)
{
    if (TightCulling && !mover.hasReach)
        mover.ReadReach();
    const PassWindow window(segmentStart, segmentEnd, Skin);
    const PassWindow* const culling = TightCulling && mover.hasReach ? &window : nullptr;
    VisitCandidates(mover, culling, [&](NCollisionInterface* candidate) {
        if (SkipsCandidate(mover, culling, results, candidate, box, segmentStart, segmentEnd, flags,
                           mask))
            return;
        SweepInner_2_TestPrimitive(pieces, mover.mover, candidate, best, segmentStart, segmentEnd,
                                   flags);
    });
}

bool NGameOctree::SkipsCandidate(MoverFacts& mover, const PassWindow* culling,
                                 const NUtilVector<NCollisionResult>& results,
                                 NCollisionInterface* candidate, const NAABB& box, const NVec3& start,
                                 const NVec3& end, const uint32_t& flags, const uint32_t& mask)
{
    ++Examined;
    if (!TightCulling)
        return SweepInner_1_CanEarlyOut(results, mover.mover, candidate, box, start, end, flags, mask);
    if (candidate == mover.mover)
        return true;
    // Geometry first: most candidates end here, before any lookup or callback.
    NTightExtents extents;
    if (culling && candidate->GetTightExtents(mover.reach, extents) && !culling->MayTouch(extents))
        return true;
    return RejectsCandidate(mover, results, candidate, box, flags, mask);
}

void NGameOctree::SweepInner_Pass(const NUtilVector<NCollisionResult>& results,
                                  NCollisionInterface* mover, NCollisionResult& best,
                                  const NVec3& segmentStart, const NVec3& segmentEnd,
                                  const NAABB& box, const uint32_t& flags, const uint32_t& mask)
{
    PieceListLease lease(*this);
    MoverFacts facts(mover);
    ScanPass(facts, results, lease.Get(), best, segmentStart, segmentEnd, box, flags, mask);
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
    MoverFacts facts(mover);
    const NScratchStack<KeptGather>::Lease kept(KeptPool);
    kept.Get().valid = false;
    facts.kept = &kept.Get();
    for (;;) {
        NCollisionResult best;
        ScanPass(facts, results, pieces, best, segmentStart, segmentEnd, box, flags, mask);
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
    MoverFacts facts(mover);
    if (TightCulling)
        facts.ReadReach();
    const PassWindow window(position, Skin);
    const PassWindow* const culling = TightCulling && facts.hasReach ? &window : nullptr;
    VisitCandidates(facts, culling, [&](NCollisionInterface* candidate) {
        if (SkipsCandidate(facts, culling, results, candidate, box, position, position, flags, mask))
            return;
        IntersectionInner_2_TestPrimitive(results, mover, candidate, position);
    });
    return results.count > 0;
}

#include "collision/NCandidateIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "collision/NCollisionInterface.h"

namespace {

// Coordinates beyond this are not filed: their cells would not fit the
// cell numbers, and nothing in a room lies so far out.
constexpr float kFarthest = 1.0e6f;

bool Fileable(float v)
{
    return std::isfinite(v) && std::fabs(v) <= kFarthest;
}

// Only for a coordinate known to lie within the cell numbers.
int32_t CellOf(float v)
{
    return static_cast<int32_t>(std::floor(v / NCandidateIndex::CellSize));
}

// The cell of `v`, or the one just past the cells lo..hi on the side `v`
// lies beyond them, `unknown` for not a number. Decided before any
// conversion: a bound can lie far beyond the cell numbers (a ray nearly
// along an axis crosses a far column at a huge height) or be infinite.
int32_t BoundedCell(float v, int32_t lo, int32_t hi, int32_t unknown)
{
    if (std::isnan(v))
        return unknown;
    if (v < float(lo) * NCandidateIndex::CellSize)
        return lo - 1;
    if (v >= float(hi + 1) * NCandidateIndex::CellSize)
        return hi + 1;
    return CellOf(v);
}

}  // namespace

NCandidateIndex::NCandidateIndex() : Buckets(new uint32_t[BucketCount])
{
    for (uint32_t i = 0; i < BucketCount; ++i)
        Buckets[i] = None;
    // Lists keep their storage when they empty: entries move in and out
    // every step, and a settled step must not allocate.
    Links.setFixed(true);
    LaidOut.setFixed(true);
    Renumbered.setFixed(true);
    Always.setFixed(true);
    Marked.setFixed(true);
    Entries.setFixed(true);
    ByController.setFixed(true);
}

NCandidateIndex::~NCandidateIndex()
{
    delete[] Buckets;
}

uint32_t NCandidateIndex::BucketOf(int32_t x, int32_t y)
{
    const uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    return h & (BucketCount - 1);
}

uint32_t NCandidateIndex::Add(NCollisionInterface* primitive, uint64_t order)
{
    uint32_t slot;
    if (FirstFree != None) {
        slot = FirstFree;
        FirstFree = Entries[slot].nextFree;
    } else {
        slot = Entries.count;
        Entries.push(Entry());
    }
    Entry& e = Entries[slot];
    const bool wasMarked = e.marked;
    e = Entry();
    e.primitive = primitive;
    e.order = order;
    // A freed slot may still be on the marked list: it stays there once.
    e.marked = wasMarked;
    MarkSlot(slot);
    return slot;
}

void NCandidateIndex::Remove(uint32_t slot)
{
    ++Version;
    Unfile(slot);
    Entry& e = Entries[slot];
    if (e.controller)
        ControllersChanged = true;
    e.primitive = nullptr;
    e.controller = nullptr;
    e.nextFree = FirstFree;
    FirstFree = slot;
}

void NCandidateIndex::MarkSlot(uint32_t slot)
{
    Entry& e = Entries[slot];
    if (e.marked)
        return;
    e.marked = true;
    Marked.push(slot);
}

void NCandidateIndex::MarkController(NCollisionInterfaceController* controller)
{
    if (!controller)
        return;
    if (ControllersChanged)
        ListControllers();
    const uintptr_t key = reinterpret_cast<uintptr_t>(controller);
    const ControllerSlot* const first = ByController.begin();
    const ControllerSlot* const last = ByController.end();
    const ControllerSlot* at = std::lower_bound(
        first, last, key, [](const ControllerSlot& a, uintptr_t k) { return a.controller < k; });
    for (; at != last && at->controller == key; ++at)
        MarkSlot(at->slot);
}

void NCandidateIndex::MarkAll()
{
    // Room to file everything again with as many links once more: movers
    // straddling more cells than before take links without allocating.
    if (Links.capacity < 2 * LinksInUse + 64)
        Links.setMinCapacity(2 * LinksInUse + 64);
    // Laying out walks every bucket: worth it once an eighth of the links
    // have been taken anew since.
    if (LinkedSinceLayOut * 8 > LinksInUse)
        LayOutChains();
    for (uint32_t slot = 0; slot < Entries.count; ++slot) {
        if (Entries[slot].primitive)
            MarkSlot(slot);
    }
}

void NCandidateIndex::LayOutChains()
{
    // Both pools keep the same storage, so that swapping them never leaves
    // the links less room than they had.
    if (LaidOut.capacity < Links.capacity)
        LaidOut.setMinCapacity(Links.capacity);
    if (Renumbered.capacity < Links.capacity)
        Renumbered.setMinCapacity(Links.capacity);
    const uint32_t total = Links.count;
    Renumbered.count = 0;
    for (uint32_t i = 0; i < total; ++i)
        Renumbered.push(None);
    uint32_t next = 0;
    for (uint32_t b = 0; b < BucketCount; ++b) {
        for (uint32_t link = Buckets[b]; link != None; link = Links[link].next)
            Renumbered[link] = next++;
    }
    const auto renumber = [this](uint32_t link) { return link == None ? None : Renumbered[link]; };
    LaidOut.count = 0;
    for (uint32_t b = 0; b < BucketCount; ++b) {
        for (uint32_t link = Buckets[b]; link != None; link = Links[link].next) {
            Link moved = Links[link];
            moved.next = renumber(moved.next);
            moved.prev = renumber(moved.prev);
            moved.sibling = renumber(moved.sibling);
            LaidOut.push(moved);
        }
        Buckets[b] = renumber(Buckets[b]);
    }
    for (uint32_t slot = 0; slot < Entries.count; ++slot)
        Entries[slot].firstLink = renumber(Entries[slot].firstLink);
    // The free links, chained in order after the ones in use.
    FreeLink = next < total ? next : None;
    for (uint32_t i = next; i < total; ++i) {
        Link free = {};
        free.next = i + 1 < total ? i + 1 : None;
        LaidOut.push(free);
    }
    std::swap(Links.items, LaidOut.items);
    std::swap(Links.count, LaidOut.count);
    std::swap(Links.capacity, LaidOut.capacity);
    std::swap(Links.minCapacity, LaidOut.minCapacity);
    LinkedSinceLayOut = 0;
}

void NCandidateIndex::ListControllers()
{
    ByController.count = 0;
    for (uint32_t slot = 0; slot < Entries.count; ++slot) {
        const Entry& e = Entries[slot];
        if (e.primitive && e.controller)
            ByController.push({reinterpret_cast<uintptr_t>(e.controller), slot});
    }
    std::sort(ByController.begin(), ByController.end(),
              [](const ControllerSlot& a, const ControllerSlot& b) {
                  return a.controller != b.controller ? a.controller < b.controller : a.slot < b.slot;
              });
    ControllersChanged = false;
}

void NCandidateIndex::Refresh()
{
    if (Marked.count > 0)
        ++Version;
    // Index by index: nothing a re-read calls adds to the list, but a
    // primitive's answers are its own business.
    for (uint32_t i = 0; i < Marked.count; ++i) {
        const uint32_t slot = Marked[i];
        Entry& e = Entries[slot];
        e.marked = false;
        if (!e.primitive)
            continue;
        File(slot);
        ++Rereads;
    }
    Marked.count = 0;
}

void NCandidateIndex::Unfile(uint32_t slot)
{
    Entry& e = Entries[slot];
    if (e.place == Place::Always) {
        for (uint32_t i = 0; i < Always.count; ++i) {
            if (Always[i] == slot) {
                Always[i] = Always[Always.count - 1];
                --Always.count;
                break;
            }
        }
    } else if (e.place == Place::Cells) {
        for (uint32_t link = e.firstLink; link != None;) {
            Link& l = Links[link];
            if (l.prev == None)
                Buckets[BucketOf(l.x, l.y)] = l.next;
            else
                Links[l.prev].next = l.next;
            if (l.next != None)
                Links[l.next].prev = l.prev;
            const uint32_t sibling = l.sibling;
            l.next = FreeLink;
            FreeLink = link;
            --LinksInUse;
            link = sibling;
        }
        e.firstLink = None;
    }
    e.place = Place::Nowhere;
}

void NCandidateIndex::File(uint32_t slot)
{
    NCollisionInterface* const primitive = Entries[slot].primitive;
    NCollisionInterfaceController* const controller = primitive->GetController();
    if (controller != Entries[slot].controller) {
        Entries[slot].controller = controller;
        ControllersChanged = true;
    }
    if (primitive->IsTracePrimitive()) {
        Unfile(slot);
        return;
    }
    NTightExtents extents;
    const bool known = primitive->GetTightExtents(NVec3(), extents);
    Entry& e = Entries[slot];
    const NAABB& b = extents.box;
    if (known && extents.facing == NTightExtents::Facing::Axes && Fileable(b.min.x) &&
        Fileable(b.min.y) && Fileable(b.max.x) && Fileable(b.max.y) && b.min.x <= b.max.x &&
        b.min.y <= b.max.y) {
        CellRange cells;
        cells.x0 = CellOf(b.min.x);
        cells.y0 = CellOf(b.min.y);
        cells.x1 = CellOf(b.max.x);
        cells.y1 = CellOf(b.max.y);
        if (int64_t(cells.x1 - cells.x0 + 1) * int64_t(cells.y1 - cells.y0 + 1) <= MaxEntryCells) {
            e.boxX0 = b.min.x;
            e.boxY0 = b.min.y;
            e.boxX1 = b.max.x;
            e.boxY1 = b.max.y;
            // Most moves stay within the cells filed: only the boxes change.
            if (e.place == Place::Cells && cells.x0 == e.cells.x0 && cells.y0 == e.cells.y0 &&
                cells.x1 == e.cells.x1 && cells.y1 == e.cells.y1) {
                for (uint32_t link = e.firstLink; link != None; link = Links[link].sibling) {
                    Link& l = Links[link];
                    l.boxX0 = e.boxX0;
                    l.boxY0 = e.boxY0;
                    l.boxX1 = e.boxX1;
                    l.boxY1 = e.boxY1;
                }
                return;
            }
            Unfile(slot);
            e.cells = cells;
            if (Filed.x0 > Filed.x1)
                Filed = cells;
            Filed.x0 = std::min(Filed.x0, cells.x0);
            Filed.y0 = std::min(Filed.y0, cells.y0);
            Filed.x1 = std::max(Filed.x1, cells.x1);
            Filed.y1 = std::max(Filed.y1, cells.y1);
            const int32_t farthest = std::max(std::max(-Filed.x0, Filed.x1 + 1), std::max(-Filed.y0, Filed.y1 + 1));
            FiledMagnitude = float(farthest) * CellSize;
            for (int32_t y = cells.y0; y <= cells.y1; ++y) {
                for (int32_t x = cells.x0; x <= cells.x1; ++x)
                    LinkCell(slot, x, y);
            }
            e.place = Place::Cells;
            return;
        }
    }
    Unfile(slot);
    Always.push(slot);
    e.place = Place::Always;
}

void NCandidateIndex::LinkCell(uint32_t slot, int32_t x, int32_t y)
{
    uint32_t link = FreeLink;
    if (link != None) {
        FreeLink = Links[link].next;
    } else {
        link = Links.count;
        Links.push(Link());
    }
    Entry& e = Entries[slot];
    uint32_t& head = Buckets[BucketOf(x, y)];
    Links[link] = {slot, head, None, e.firstLink, x, y, e.boxX0, e.boxY0, e.boxX1, e.boxY1};
    if (head != None)
        Links[head].prev = link;
    head = link;
    e.firstLink = link;
    ++LinksInUse;
    ++LinkedSinceLayOut;
}

bool NCandidateIndex::Gather(float loX, float loY, float hiX, float hiY, NUtilVector<Candidate>& out)
{
    if (std::isnan(loX) || std::isnan(loY) || std::isnan(hiX) || std::isnan(hiY))
        return false;
    // Nothing is filed beyond the cells ever filed: the region stops there.
    const int32_t x0 = BoundedCell(loX, Filed.x0, Filed.x1, Filed.x0 - 1);
    const int32_t y0 = BoundedCell(loY, Filed.y0, Filed.y1, Filed.y0 - 1);
    const int32_t x1 = BoundedCell(hiX, Filed.x0, Filed.x1, Filed.x1 + 1);
    const int32_t y1 = BoundedCell(hiY, Filed.y0, Filed.y1, Filed.y1 + 1);
    if (int64_t(x1 - x0 + 1) * int64_t(y1 - y0 + 1) > MaxQueryCells)
        return false;
    NextStamp();
    const float within[4] = {loX, loY, hiX, hiY};
    for (int32_t y = std::max(y0, Filed.y0); y <= std::min(y1, Filed.y1); ++y) {
        for (int32_t x = std::max(x0, Filed.x0); x <= std::min(x1, Filed.x1); ++x)
            GatherCell(x, y, within, out);
    }
    GatherUnfiled(out);
    return true;
}

bool NCandidateIndex::GatherAlong(float ax, float ay, float dx, float dy, float gx, float gy,
                                  NUtilVector<Candidate>& out)
{
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(dx) || !std::isfinite(dy) ||
        !std::isfinite(gx) || !std::isfinite(gy))
        return false;
    NextStamp();
    // Rounding of the slab and the heights below is covered by this much more.
    const float slack = 1e-3f + 1e-5f * (FiledMagnitude + std::fabs(ax) + std::fabs(ay));
    const float inf = std::numeric_limits<float>::infinity();
    for (int32_t x = Filed.x0; x <= Filed.x1; ++x) {
        const float lo = float(x) * CellSize - gx - slack;
        const float hi = float(x + 1) * CellSize + gx + slack;
        // Where along the ray it crosses the column, grown by the reach.
        float t0 = 0.0f;
        float t1 = inf;
        if (dx == 0.0f) {
            if (ax < lo || ax > hi)
                continue;
        } else {
            const float ta = (lo - ax) / dx;
            const float tb = (hi - ax) / dx;
            t0 = std::max(0.0f, std::min(ta, tb));
            t1 = std::max(ta, tb);
            if (t1 < 0.0f)
                continue;
        }
        float y0 = ay;
        float y1 = ay;
        if (dy != 0.0f) {
            y0 = ay + dy * t0;
            y1 = t1 == inf ? std::copysign(inf, dy) : ay + dy * t1;
        }
        const float yLo = std::min(y0, y1) - gy - slack;
        const float yHi = std::max(y0, y1) + gy + slack;
        // Rows within the filed ones, so that a column costs at most those
        // rows however far the ray's heights run; a height not a number
        // (never expected) looks at the whole column rather than none of it.
        const int32_t rowLo = std::max(BoundedCell(yLo, Filed.y0, Filed.y1, Filed.y0), Filed.y0);
        const int32_t rowHi = std::min(BoundedCell(yHi, Filed.y0, Filed.y1, Filed.y1), Filed.y1);
        for (int32_t y = rowLo; y <= rowHi; ++y)
            GatherCell(x, y, nullptr, out);
    }
    GatherUnfiled(out);
    return true;
}

bool NCandidateIndex::NextStamp()
{
    if (++Stamp != 0)
        return false;
    for (uint32_t slot = 0; slot < Entries.count; ++slot)
        Entries[slot].stamp = 0;
    Stamp = 1;
    return true;
}

void NCandidateIndex::GatherCell(int32_t x, int32_t y, const float* within, NUtilVector<Candidate>& out)
{
    for (uint32_t link = Buckets[BucketOf(x, y)]; link != None;) {
        const Link& l = Links[link];
        link = l.next;
        // Cells far apart share buckets: each link names its own cell. The
        // entry itself is only read for a box that meets the region.
        if (l.x != x || l.y != y)
            continue;
        if (within && (l.boxX1 < within[0] || l.boxY1 < within[1] || l.boxX0 > within[2] || l.boxY0 > within[3]))
            continue;
        Entry& e = Entries[l.slot];
        if (e.stamp == Stamp)
            continue;
        e.stamp = Stamp;
        out.push({e.order, e.primitive});
    }
}

void NCandidateIndex::GatherUnfiled(NUtilVector<Candidate>& out) const
{
    for (uint32_t i = 0; i < Always.count; ++i) {
        const Entry& e = Entries[Always[i]];
        out.push({e.order, e.primitive});
    }
}

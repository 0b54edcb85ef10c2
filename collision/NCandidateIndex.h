#pragma once
// The collision world's candidate index: every primitive filed by where its
// pieces can lie, in a uniform grid of square cells in the x-y plane, so that
// a query looks only at the primitives filed near its path instead of at the
// whole list. It only ever narrows which primitives a query looks at; each one
// it hands out still gets the query's full tests, and the caller visits them
// in the world's list order, so answers do not change.
//
// What is filed: a primitive whose tight extents at zero reach face only
// along the axes, in the cells its box covers. A trace primitive is filed
// nowhere (no query ever finds one). Anything else (no tight extents, other
// facings, boxes too large or not finite) is kept on a list handed out to
// every query. The grid is hashed into a fixed number of buckets, so that a
// room anywhere in the plane costs the same; a bucket shared by far cells
// only adds candidates. A bucket is a chain of links drawn from one shared
// pool, which only grows when the world holds more than it ever did: movers
// crossing cells reuse links, and a settled step allocates nothing.
//
// A filed place is only as fresh as the last re-read: a primitive is read
// again when it is marked (on registration, when its controller moved, when
// its controller or size changed, or all at once), at the next Refresh.
// Main thread only.

#include <cstdint>

#include "core/NUtilVector.h"

class NCollisionInterface;
class NCollisionInterfaceController;

class NCandidateIndex
{
public:
    // A primitive a query may touch, with the key that orders it in the list.
    struct Candidate
    {
        uint64_t order;
        NCollisionInterface* primitive;
    };

    static constexpr float CellSize = 16.0f;
    // A query region wider than this many cells is better served by the list.
    static constexpr int32_t MaxQueryCells = 1024;
    // A primitive covering more cells than this is kept on the every-query list.
    static constexpr int32_t MaxEntryCells = 128;

    NCandidateIndex();
    ~NCandidateIndex();
    NCandidateIndex(const NCandidateIndex&) = delete;
    NCandidateIndex& operator=(const NCandidateIndex&) = delete;

    // Takes a primitive in, unfiled and marked; answers its slot. `order`
    // grows with every registration.
    uint32_t Add(NCollisionInterface* primitive, uint64_t order);
    // Unfiles the slot's primitive and frees the slot.
    void Remove(uint32_t slot);

    void MarkSlot(uint32_t slot);
    // Marks every primitive the controller places.
    void MarkController(NCollisionInterfaceController* controller);
    // Marks every primitive, and first lays each bucket's chain out in
    // one run of the pool when the moves since the last time relinked
    // enough to scatter them: at the start of a fixed step.
    void MarkAll();
    // Re-reads every marked primitive and files it where it now lies.
    void Refresh();

    // Appends, each once, every primitive whose filed box meets the x-y
    // region [lo, hi] and every primitive of the every-query list, in no
    // particular order. An infinite bound stops at the cells ever filed.
    // Answers false, appending nothing, when a bound is not a number or the
    // region is too wide: then the caller looks at the whole list.
    bool Gather(float loX, float loY, float hiX, float hiY, NUtilVector<Candidate>& out);
    // The same for the region within (gx, gy) of the ray from (ax, ay)
    // along (dx, dy), however far it runs: the cells it passes, column by
    // column, up to the cells ever filed.
    bool GatherAlong(float ax, float ay, float dx, float dy, float gx, float gy, NUtilVector<Candidate>& out);
    // Appends the every-query list alone.
    void GatherUnfiled(NUtilVector<Candidate>& out) const;
    // How far from the origin a filed box may reach: beyond every cell ever filed.
    float GetFiledMagnitude() const { return FiledMagnitude; }

    // How many primitives the last Refresh calls re-read, in all.
    uint64_t GetRereads() const { return Rereads; }
    // Changes whenever what a gather can answer may have changed: a
    // primitive re-read or taken out. Equal before two gathers of one region
    // after Refresh, they answer the same.
    uint64_t GetVersion() const { return Version; }

private:
    enum class Place : uint8_t
    {
        Nowhere,
        Cells,
        Always,
    };

    // Cells x0..x1 by y0..y1; empty when x0 > x1.
    struct CellRange
    {
        int32_t x0 = 0;
        int32_t y0 = 0;
        int32_t x1 = -1;
        int32_t y1 = -1;
    };

    struct Entry
    {
        NCollisionInterface* primitive = nullptr;  // null: a free slot
        NCollisionInterfaceController* controller = nullptr;
        uint64_t order = 0;
        // The box filed (x-y, at zero reach) and the cells it covers.
        float boxX0 = 0.0f;
        float boxY0 = 0.0f;
        float boxX1 = 0.0f;
        float boxY1 = 0.0f;
        CellRange cells;
        uint32_t firstLink = UINT32_MAX;
        uint32_t stamp = 0;
        uint32_t nextFree = 0;
        Place place = Place::Nowhere;
        bool marked = false;
    };

    // One filing of a slot in one cell's bucket. It carries the cell and the
    // box filed, so that walking a bucket tells cells and boxes apart without
    // reaching into the entries; the links of one slot are chained together,
    // so that a slot moving within its cells only has its boxes rewritten.
    struct Link
    {
        uint32_t slot;
        uint32_t next;
        uint32_t prev;     // None: first in its bucket
        uint32_t sibling;  // the slot's next link, or None
        int32_t x;
        int32_t y;
        float boxX0;
        float boxY0;
        float boxX1;
        float boxY1;
    };

    struct ControllerSlot
    {
        uintptr_t controller;
        uint32_t slot;
    };

    static constexpr uint32_t BucketCount = 4096;
    static constexpr uint32_t None = UINT32_MAX;

    static uint32_t BucketOf(int32_t x, int32_t y);
    void Unfile(uint32_t slot);
    // Reads the primitive again and files it where it now lies.
    void File(uint32_t slot);
    // Files the slot in cell (x, y) with the box its entry holds.
    void LinkCell(uint32_t slot, int32_t x, int32_t y);
    void ListControllers();
    // Renumbers the links so that each bucket's chain runs through
    // consecutive links, in chain order, the free ones after them all.
    void LayOutChains();
    bool NextStamp();
    // Appends the not yet appended primitives filed in cell (x, y), those
    // whose box meets `within` (x0, y0, x1, y1) when it is given.
    void GatherCell(int32_t x, int32_t y, const float* within, NUtilVector<Candidate>& out);

    NUtilVector<Entry> Entries;
    uint32_t FirstFree = None;
    // The first link of each bucket's chain.
    uint32_t* Buckets = nullptr;
    NUtilVector<Link> Links;
    // What LayOutChains builds the new pool in, and each link's new number.
    NUtilVector<Link> LaidOut;
    NUtilVector<uint32_t> Renumbered;
    uint32_t FreeLink = None;
    uint32_t LinksInUse = 0;
    uint32_t LinkedSinceLayOut = 0;
    NUtilVector<uint32_t> Always;
    NUtilVector<uint32_t> Marked;
    // Every filed primitive with a controller, sorted by controller; built
    // again when a controller was taken in or dropped.
    NUtilVector<ControllerSlot> ByController;
    bool ControllersChanged = false;
    // The cells ever filed, and how far from the origin they reach.
    CellRange Filed;
    float FiledMagnitude = 0.0f;
    uint32_t Stamp = 0;
    uint64_t Rereads = 0;
    uint64_t Version = 0;
};

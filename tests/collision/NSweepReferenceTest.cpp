// Random box-against-box sweeps checked against an exact reference. The
// reference works on rationals over 128-bit integers: every float input, the
// skin included, is a rational number, so the contacts, fractions and
// positions of the model below are exact. The model is the geometry, stated
// independently of the world's code: the mover's centre runs through the
// outlines of the other boxes grown by the mover's half size; each outline
// side is a wall facing out; a contact backs off by the skin measured along
// the side's normal; the earliest contact wins, ties to the earlier box and
// side; blocking contacts stop, slide or bounce the rest of the move.
//
// Cases whose exact answer lies within a hair of a decision (a contact near a
// corner, a fraction near 1, a tie) are set aside, since there float rounding
// may fairly decide either way; so are cases that overflow 128 bits.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "CollisionTestSupport.h"
#include "collision/NCollisionBox.h"

namespace {

using i128 = __int128;

// Set when any operation of the reference overflowed; the case is discarded.
bool gOverflow = false;

i128 Gcd(i128 a, i128 b)
{
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    while (b != 0) {
        const i128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

i128 Mul(i128 a, i128 b)
{
    i128 r;
    if (__builtin_mul_overflow(a, b, &r)) {
        gOverflow = true;
        return 0;
    }
    return r;
}

i128 Add(i128 a, i128 b)
{
    i128 r;
    if (__builtin_add_overflow(a, b, &r)) {
        gOverflow = true;
        return 0;
    }
    return r;
}

// An exact fraction n / d with d > 0 and no common factor.
struct Q
{
    i128 n = 0;
    i128 d = 1;

    Q() = default;
    Q(i128 num, i128 den = 1) : n(num), d(den)
    {
        if (d < 0) {
            n = -n;
            d = -d;
        }
        const i128 g = Gcd(n, d);
        if (g > 1) {
            n /= g;
            d /= g;
        }
        if (d == 0)
            gOverflow = true;
    }

    // Every finite float is m · 2^e with a 24-bit m.
    static Q FromFloat(float f)
    {
        int e = 0;
        const double m = std::frexp(static_cast<double>(f), &e);
        const i128 mant = static_cast<i128>(std::ldexp(m, 24));
        e -= 24;
        if (e >= 0)
            return Q(mant << e, 1);
        return Q(mant, static_cast<i128>(1) << (-e));
    }

    double ToDouble() const { return static_cast<double>(n) / static_cast<double>(d); }

    friend Q operator+(const Q& a, const Q& b)
    {
        const i128 g = Gcd(a.d, b.d);
        const i128 da = a.d / g;
        return Q(Add(Mul(a.n, b.d / g), Mul(b.n, da)), Mul(da, b.d));
    }
    friend Q operator-(const Q& a) { return Q(-a.n, a.d); }
    friend Q operator-(const Q& a, const Q& b) { return a + (-b); }
    friend Q operator*(const Q& a, const Q& b)
    {
        const i128 g1 = Gcd(a.n, b.d);
        const i128 g2 = Gcd(b.n, a.d);
        const i128 s1 = g1 ? g1 : 1;
        const i128 s2 = g2 ? g2 : 1;
        return Q(Mul(a.n / s1, b.n / s2), Mul(a.d / s2, b.d / s1));
    }
    friend Q operator/(const Q& a, const Q& b) { return a * Q(b.d, b.n); }
    friend bool operator<(const Q& a, const Q& b) { return Mul(a.n, b.d) < Mul(b.n, a.d); }
    friend bool operator>(const Q& a, const Q& b) { return b < a; }
    friend bool operator<=(const Q& a, const Q& b) { return !(b < a); }
    friend bool operator>=(const Q& a, const Q& b) { return !(a < b); }
    friend bool operator==(const Q& a, const Q& b) { return a.n == b.n && a.d == b.d; }
};

Q Abs(const Q& q)
{
    return q.n < 0 ? -q : q;
}

struct QVec
{
    Q x, y;
};

struct Target
{
    Q x0, x1, y0, y1;  // the outline grown by the mover's half size
    bool blocks;
};

struct Contact
{
    int target;
    int side;     // 0 bottom, 1 right, 2 top, 3 left: the order the outline is built in
    Q fraction;
    QVec position;
};

// The reference sweep for a mover of response `response` (stop, slide or bounce).
class Reference
{
public:
    Reference(std::vector<Target> targets, Q skin, CollisionResponse response, double margin)
        : Targets(std::move(targets)), Skin(skin), Response(response), Margin(margin)
    {
    }

    bool Ambiguous = false;
    std::vector<Contact> Contacts;
    QVec Final;

    void Run(QVec start, QVec end)
    {
        QVec a = start;
        QVec b = end;
        int blocking = 0;
        for (;;) {
            Contact best;
            bool found = false;
            Q runnerUp;
            bool haveRunnerUp = false;
            const QVec d{b.x - a.x, b.y - a.y};
            if ((d.x.n != 0 || d.y.n != 0) &&
                std::hypot(d.x.ToDouble(), d.y.ToDouble()) < 50 * Margin)
                Ambiguous = true;
            for (int i = 0; i < static_cast<int>(Targets.size()); ++i) {
                if (!Targets[i].blocks && Reported(i))
                    continue;
                for (int side = 0; side < 4; ++side) {
                    Contact c;
                    if (!Side(a, d, i, side, c))
                        continue;
                    if (!found || c.fraction < best.fraction) {
                        if (found) {
                            runnerUp = best.fraction;
                            haveRunnerUp = true;
                        }
                        best = c;
                        found = true;
                    } else if (!haveRunnerUp || c.fraction < runnerUp) {
                        runnerUp = c.fraction;
                        haveRunnerUp = true;
                    }
                }
            }
            if (!found)
                break;
            if (haveRunnerUp && std::fabs((runnerUp - best.fraction).ToDouble()) < Margin)
                Ambiguous = true;
            Contacts.push_back(best);
            const Target& t = Targets[best.target];
            if (!t.blocks)
                continue;
            if (++blocking > 4) {
                b = best.position;
                break;
            }
            const QVec advance{d.x * best.fraction, d.y * best.fraction};
            QVec rest{d.x - advance.x, d.y - advance.y};
            const bool acrossX = best.side == 1 || best.side == 3;
            switch (Response) {
            case CollisionResponse_Slide:
                (acrossX ? rest.x : rest.y) = Q();
                break;
            case CollisionResponse_Bounce:
                (acrossX ? rest.x : rest.y) = -(acrossX ? rest.x : rest.y);
                break;
            default:
                rest = {Q(), Q()};
                break;
            }
            a = {a.x + advance.x, a.y + advance.y};
            b = {a.x + rest.x, a.y + rest.y};
            if (gOverflow)
                return;
        }
        Final = b;
    }

private:
    bool Reported(int target) const
    {
        for (const Contact& c : Contacts)
            if (c.target == target)
                return true;
        return false;
    }

    void Near(const Q& a, const Q& b)
    {
        if (std::fabs((a - b).ToDouble()) < Margin)
            Ambiguous = true;
    }

    // One outline side: the wall's coordinate, which way it faces, and the
    // range of the other coordinate it covers.
    bool Side(const QVec& a, const QVec& d, int i, int side, Contact& c)
    {
        const Target& t = Targets[i];
        const bool acrossX = side == 1 || side == 3;
        const Q wall = side == 0 ? t.y0 : side == 1 ? t.x1 : side == 2 ? t.y1 : t.x0;
        const Q& move = acrossX ? d.x : d.y;
        const Q& from = acrossX ? a.x : a.y;
        // Facing −y, +x, +y, −x: the move must run into the face.
        const bool into = (side == 0 || side == 3) ? move.n > 0 : move.n < 0;
        if (!into)
            return false;
        if (std::fabs(move.ToDouble()) < Margin)
            Ambiguous = true;
        const Q t0 = (wall - from) / move;
        Near(t0, Q());
        if (t0 < Q())
            return false;
        Q fraction = t0 - Skin / Abs(move);
        if (fraction <= Q())
            fraction = Q();
        Near(fraction, Q(1));
        if (fraction > Q(1))
            return false;
        // The end points count; a crossing beyond an end still counts when
        // the backed-off point is back within it.
        const Q& alongMove = acrossX ? d.y : d.x;
        const Q& alongFrom = acrossX ? a.y : a.x;
        const Q lo = acrossX ? t.y0 : t.x0;
        const Q hi = acrossX ? t.y1 : t.x1;
        const Q hit = alongFrom + alongMove * t0;
        const Q backed = alongFrom + alongMove * fraction;
        for (const Q* p : {&hit, &backed}) {
            Near(*p, lo);
            Near(*p, hi);
        }
        if ((hit < lo && backed < lo) || (hit > hi && backed > hi))
            return false;
        c.target = i;
        c.side = side;
        c.fraction = fraction;
        c.position = {a.x + d.x * fraction, a.y + d.y * fraction};
        return true;
    }

    std::vector<Target> Targets;
    Q Skin;
    CollisionResponse Response;
    double Margin;
};

// Random values on a grid of sixteenths, so that every input is exact.
class Grid
{
public:
    explicit Grid(uint32_t seed) : Engine(seed) {}

    // A vector of several draws is built in braces, which draw left to right;
    // in parentheses the order is the compiler's, and one seed would make
    // another grid with g++ than with clang.
    float Coord(float lo, float hi)
    {
        std::uniform_int_distribution<int> pick(static_cast<int>(lo * 16), static_cast<int>(hi * 16));
        return static_cast<float>(pick(Engine)) / 16.0f;
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(Engine); }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Engine); }

private:
    std::mt19937 Engine;
};

const NVec3 kSideNormals[4] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};

class SweepReferenceTest : public CollisionWorldTest
{
protected:
    void RunMany(CollisionResponse response, bool withNonBlocking, uint32_t seed)
    {
        Grid grid(seed);
        const Q skin = Q::FromFloat(World().GetSkin());
        const int cases = 3000;
        int kept = 0;
        int touched = 0;
        int bent = 0;
        for (int n = 0; n < cases; ++n) {
            const int count = grid.Int(1, 4);
            const NVec3 moverHalf{grid.Coord(0.25f, 3), grid.Coord(0.25f, 3), 1};
            std::vector<std::unique_ptr<TestController>> controllers;
            std::vector<std::unique_ptr<NCollisionBox>> boxes;
            std::vector<Target> targets;
            for (int i = 0; i < count; ++i) {
                const NVec3 c{grid.Coord(-20, 20), grid.Coord(-20, 20), 0};
                const NVec3 half{grid.Coord(0.5f, 6), grid.Coord(0.5f, 6), 1};
                const bool blocks = !withNonBlocking || grid.Chance(0.6);
                controllers.push_back(std::make_unique<TestController>(c));
                boxes.push_back(std::make_unique<NCollisionBox>(half));
                boxes.back()->SetController(controllers.back().get());
                if (blocks)
                    boxes.back()->SetBlocksCallback(&AlwaysBlocks);
                const Q hx = Q::FromFloat(half.x) + Q::FromFloat(moverHalf.x);
                const Q hy = Q::FromFloat(half.y) + Q::FromFloat(moverHalf.y);
                targets.push_back({Q::FromFloat(c.x) - hx, Q::FromFloat(c.x) + hx,
                                   Q::FromFloat(c.y) - hy, Q::FromFloat(c.y) + hy, blocks});
            }
            const NVec3 start{grid.Coord(-30, 30), grid.Coord(-30, 30), 0};
            // Mostly aimed near a box, so that most moves touch something.
            NVec3 end{grid.Coord(-30, 30), grid.Coord(-30, 30), 0};
            if (grid.Chance(0.8)) {
                const NVec3 aim = controllers[grid.Int(0, count - 1)]->Position;
                end = NVec3{aim.x + grid.Coord(-4, 4), aim.y + grid.Coord(-4, 4), 0};
                if (grid.Chance(0.5))
                    end = start + (end - start) * 2.0f;
            }

            gOverflow = false;
            Reference ref(targets, skin, response, 1e-3);
            ref.Run({Q::FromFloat(start.x), Q::FromFloat(start.y)},
                    {Q::FromFloat(end.x), Q::FromFloat(end.y)});
            if (ref.Ambiguous || gOverflow)
                continue;
            ++kept;

            NCollisionBox mover(moverHalf);
            mover.SetCollisionResponseType(response);
            NUtilVector<NCollisionResult> results;
            const bool untouched =
                World().Sweep(results, &mover, start, end, 0, 0xFFFFFFFFu);

            SCOPED_TRACE(testing::Message() << "case " << n << " from (" << start.x << ", "
                                            << start.y << ") to (" << end.x << ", " << end.y << ")");
            ASSERT_EQ(results.count, ref.Contacts.size() + 1);
            EXPECT_EQ(untouched, ref.Contacts.empty());
            for (size_t i = 0; i < ref.Contacts.size(); ++i) {
                const Contact& want = ref.Contacts[i];
                const NCollisionResult& got = results[static_cast<uint32_t>(i)];
                EXPECT_EQ(got.other, boxes[want.target].get()) << "contact " << i;
                ExpectVecNear(got.surfaceNormal, kSideNormals[want.side], 1e-5f, "normal");
                EXPECT_NEAR(got.fraction, want.fraction.ToDouble(), 1e-4) << "contact " << i;
                EXPECT_NEAR(got.position.x, want.position.x.ToDouble(), 1e-3) << "contact " << i;
                EXPECT_NEAR(got.position.y, want.position.y.ToDouble(), 1e-3) << "contact " << i;
            }
            const NCollisionResult& last = results[results.count - 1];
            EXPECT_NEAR(last.position.x, ref.Final.x.ToDouble(), 1e-3);
            EXPECT_NEAR(last.position.y, ref.Final.y.ToDouble(), 1e-3);
            if (HasFailure())
                return;
            touched += ref.Contacts.empty() ? 0 : 1;
            bent += ref.Contacts.size() > 1 ? 1 : 0;
        }
        // The comparison must have covered real work, not only near misses.
        EXPECT_GT(kept, cases * 8 / 10);
        EXPECT_GT(touched, kept / 3);
        if (response != CollisionResponse_Stop) {
            EXPECT_GT(bent, kept / 20);
        }
    }
};

}  // namespace

TEST_F(SweepReferenceTest, StopMatchesTheExactReference)
{
    RunMany(CollisionResponse_Stop, false, 1u);
}

TEST_F(SweepReferenceTest, SlideMatchesTheExactReference)
{
    RunMany(CollisionResponse_Slide, false, 2u);
}

TEST_F(SweepReferenceTest, BounceMatchesTheExactReference)
{
    RunMany(CollisionResponse_Bounce, false, 3u);
}

TEST_F(SweepReferenceTest, NonBlockingBoxesMatchTheExactReference)
{
    RunMany(CollisionResponse_Slide, true, 4u);
}

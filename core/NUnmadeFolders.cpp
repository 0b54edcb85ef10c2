/*
 * Keeps one Told entry per place in a process-wide vector, guarded by one function-local mutex
 * that also guards the installed teller. Tell updates or adds the entry under that lock and copies
 * the teller, then tells the line after the lock is released. Forget, GetLines, SetTeller and
 * Reset each take the same lock to read or change the shared state.
 */
#include "core/NUnmadeFolders.h"

#include "core/NLogger.h"

#include <mutex>
#include <vector>

namespace
{
struct Told
{
    NString place;
    // The cause as the line without a consequence, and the line as told.
    NString cause;
    NString line;
};

NString WithConsequence(const NString& line, const NString& consequence)
{
    if (consequence.IsEmpty())
        return line;
    const int length = line.GetLength();
    // Drops one trailing full stop so that the consequence joins the sentence: "Cannot make x."
    // with "saves are off" becomes "Cannot make x; saves are off."
    const bool stop = length > 0 && line.c_str()[length - 1] == '.';
    return NString(line.c_str(), stop ? length - 1 : length) + "; " + consequence + ".";
}

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

// Guarded by Lock(). A handful of entries at most: one per folder the game
// makes, while it cannot be made.
std::vector<Told>& Places()
{
    static std::vector<Told> places;
    return places;
}

NUnmadeFolders::Teller& CurrentTeller()
{
    static NUnmadeFolders::Teller teller = nullptr;
    return teller;
}
} // namespace

bool NUnmadeFolders::Tell(const NString& place, const NString& line, const NString& consequence)
{
    Teller teller;
    const NString told = WithConsequence(line, consequence);
    {
        const std::lock_guard<std::mutex> guard(Lock());
        std::vector<Told>& places = Places();
        bool found = false;
        for (Told& entry : places)
        {
            if (!(entry.place == place))
                continue;
            // Only the cause is compared, so a repeat with another consequence returns false and
            // tells nothing.
            if (entry.cause == line)
                return false;
            entry.cause = line;
            entry.line = told;
            found = true;
            break;
        }
        if (!found)
            places.push_back({place, line, told});
        // Copied under the lock so that a concurrent SetTeller cannot change it mid-read; the call
        // below runs unlocked, so a teller that calls back into this class cannot deadlock on the
        // non-recursive mutex.
        teller = CurrentTeller();
    }
    if (teller != nullptr)
        teller(told.c_str());
    else
        NLogger::ReportProblem(told.c_str());
    return true;
}

void NUnmadeFolders::Forget(const NString& place)
{
    const std::lock_guard<std::mutex> guard(Lock());
    std::vector<Told>& places = Places();
    for (auto it = places.begin(); it != places.end(); ++it)
    {
        if (it->place == place)
        {
            // Tell never adds a second entry for a place, so stopping at the first match removes
            // it fully.
            places.erase(it);
            return;
        }
    }
}

void NUnmadeFolders::GetLines(NUtilVector<NString>& out)
{
    const std::lock_guard<std::mutex> guard(Lock());
    for (const Told& told : Places())
        out.push(told.line);
}

NUnmadeFolders::Teller NUnmadeFolders::SetTeller(Teller teller)
{
    const std::lock_guard<std::mutex> guard(Lock());
    const Teller previous = CurrentTeller();
    CurrentTeller() = teller;
    return previous;
}

void NUnmadeFolders::Reset()
{
    const std::lock_guard<std::mutex> guard(Lock());
    Places().clear();
}

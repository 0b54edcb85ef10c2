#include "core/NUnmadeFolders.h"

#include "core/NLogger.h"

#include <mutex>
#include <vector>

namespace
{
struct Told
{
    NString place;
    NString line;
};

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

bool NUnmadeFolders::Tell(const NString& place, const NString& line)
{
    Teller teller;
    {
        const std::lock_guard<std::mutex> guard(Lock());
        std::vector<Told>& places = Places();
        bool found = false;
        for (Told& told : places)
        {
            if (!(told.place == place))
                continue;
            if (told.line == line)
                return false;
            told.line = line;
            found = true;
            break;
        }
        if (!found)
            places.push_back({place, line});
        teller = CurrentTeller();
    }
    if (teller != nullptr)
        teller(line.c_str());
    else
        NLogger::ReportProblem(line.c_str());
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

#pragma once
// NSubroutine: a self-contained sequence (a splash, an intro, an ending) that
// runs over several frames beside the game. The subroutine manager owns it
// once started, updates it per game step or per frame, and deletes it after
// its Deinit once it reports that it has finished.

#include "core/NHashedString.h"
#include "core/NString.h"
#include "input/NCachedControlString.h"

class NSubroutine
{
public:
    NSubroutine() = default;
    virtual ~NSubroutine() = default;
    NSubroutine(const NSubroutine&) = delete;
    NSubroutine& operator=(const NSubroutine&) = delete;

    // Called once when the manager takes the subroutine on, and once when it
    // lets it go.
    virtual void Init() {}
    virtual void Deinit() {}
    // One update with the walk's time and delta; the manager ignores the result.
    virtual bool Update(float time, float delta);
    virtual float GetElapsedTime() { return 0.0f; }
    // False for a subroutine that has nothing to run over time: it is then
    // started and ended at once without a record.
    virtual bool NeedsRecord() { return true; }

    // Set by the subroutine when it is done; the manager checks it after each update.
    bool bFinished = false;
    // While any running subroutine has it set, blockable controls read as released.
    bool bBlocksInput = false;
    // Below 0 it cannot be skipped; otherwise the skip controls count once this
    // many seconds have elapsed.
    float skipDelay = -1.0f;
    // True: updated with each fixed game step; false: once per frame on engine time.
    bool bGameTime = true;
    // Above 0: the first skip press only shows the confirm prompt for this
    // many seconds, and a second press while it shows skips.
    float confirmTime = -1.0f;
    // Seconds the prompt is still shown.
    float confirmTimeLeft = -1.0f;
    // The name and priority the manager uses when the starter gives none.
    NHashedString defaultName;
    int defaultPriority = -1;
    // The prompt's control glyph and its text.
    NCachedControlString skipControlString;
    NString confirmText;
};

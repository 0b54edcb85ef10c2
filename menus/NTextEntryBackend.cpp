#include "menus/NTextEntryBackend.h"

#include "app/NBaseGame.h"
#include "core/NTimer.h"

#include <cstring>

NTextEntryBackend::NTextEntryBackend(int32_t size) : BufferSize(size > 0 ? size : 0)
{
    Buffer = new char[static_cast<size_t>(BufferSize) + 1]();
    CursorBlinkOffset = GetCursorBlinkBase();
}

NTextEntryBackend::~NTextEntryBackend()
{
    Deactivate();
    delete[] Buffer;
}

void NTextEntryBackend::SetText(const NString& text)
{
    int32_t length = text.GetLength();
    if (length > BufferSize)
        length = BufferSize;
    memcpy(Buffer, text.c_str(), static_cast<size_t>(length));
    Buffer[length] = '\0';
    // A NUL inside the text ends it.
    TextLength = static_cast<int32_t>(strlen(Buffer));
    CursorPos = TextLength;
    CursorBlinkOffset = GetCursorBlinkBase();
}

void NTextEntryBackend::Activate()
{
    if (NBaseGame* const game = NBaseGame::GetInstance())
        game->AddTAZUTextInterface(this);
}

void NTextEntryBackend::Deactivate()
{
    if (NBaseGame* const game = NBaseGame::GetInstance())
        game->RemoveTAZUTextInterface(this);
}

float NTextEntryBackend::GetCursorBlinkBase() const
{
    return gTimer != nullptr ? static_cast<float>(gTimer->getAbsoluteTime()) : 0.0f;
}

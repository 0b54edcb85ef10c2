/*
 * Manages the texts and buffers an NHTTPMsg owns. SetText and SetBody replace a field with a fresh
 * copy, and WipeText zeroes a secret before freeing it. DeepCopy builds the independent message a
 * worker runs on. The destructor frees everything and drops the message's claim on its request
 * mutex through NHTTPMgr.
 */
#include "app/NHTTPMsg.h"

#include "app/NHTTPMgr.h"

#include <cstring>

NHTTPMsg::~NHTTPMsg()
{
    // The password is zeroed before being freed; its pointer is then null, which is why the loop
    // below leaves it out.
    WipeText(Password);
    char** const texts[] = {&Host, &Path, &Referer, &ContentType, &Response,
                            &Body, &LocalFile, &ExpectedChecksum, &UserName};
    for (char** text : texts)
    {
        delete[] *text;
        *text = nullptr;
    }
    // If this was the last holder, releasing the claim destroys the mutex.
    if (RequestMutex)
        NHTTPMgr::ReleaseRequestMutex(RequestMutex);
    RequestMutex = nullptr;
}

void NHTTPMsg::SetText(char*& field, const char* text)
{
    delete[] field;
    field = nullptr;
    if (text)
    {
        // The + 1 copies the terminating NUL with the text.
        const size_t size = strlen(text) + 1;
        field = new char[size];
        memcpy(field, text, size);
    }
}

void NHTTPMsg::WipeText(char*& field)
{
    if (field)
    {
        // Writes through a volatile pointer so the zeroing stores are not dropped before delete[].
        volatile char* p = field;
        while (*p)
            *p++ = '\0';
        delete[] field;
        field = nullptr;
    }
}

void NHTTPMsg::SetBody(const char* data, int32_t length)
{
    delete[] Body;
    Body = nullptr;
    BodyLength = 0;
    // Null data or a length of 0 or less leaves no body and BodyLength 0.
    if (data && length > 0)
    {
        Body = new char[static_cast<size_t>(length)];
        memcpy(Body, data, static_cast<size_t>(length));
        BodyLength = length;
    }
}

NHTTPMsg* NHTTPMsg::DeepCopy() const
{
    // RequestMutex, Response and Headers keep their defaults; LaunchHTTPThread gives the copy its
    // mutex.
    NHTTPMsg* const copy = new NHTTPMsg();
    copy->State = State;
    copy->Method = Method;
    SetText(copy->Host, Host);
    SetText(copy->Path, Path);
    SetText(copy->Referer, Referer);
    SetText(copy->ContentType, ContentType);
    copy->SetBody(Body, BodyLength);
    // A length without bytes stays as it is, so the worker refuses the request.
    if (!Body)
        copy->BodyLength = BodyLength;
    copy->CompletionUserData = CompletionUserData;
    copy->TimeoutUserData = TimeoutUserData;
    copy->Timeout = Timeout;
    copy->ProgressUserData = ProgressUserData;
    copy->ProgressStep = ProgressStep;
    copy->NoDataUserData = NoDataUserData;
    SetText(copy->LocalFile, LocalFile);
    SetText(copy->ExpectedChecksum, ExpectedChecksum);
    copy->Resume = Resume;
    copy->RangeStart = RangeStart;
    copy->CompletionCallback = CompletionCallback;
    copy->TimeoutCallback = TimeoutCallback;
    copy->ProgressCallback = ProgressCallback;
    copy->NoDataCallback = NoDataCallback;
    copy->FileCallback = FileCallback;
    SetText(copy->UserName, UserName);
    SetText(copy->Password, Password);
    return copy;
}

const NString* NHTTPMsg::FindHeader(const char* lowerName) const
{
    // Headers are stored under lower-case names, so a mixed-case argument never matches.
    const auto* node = Headers.find(NString(lowerName));
    return node ? &node->value : nullptr;
}

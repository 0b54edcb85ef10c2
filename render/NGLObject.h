#pragma once
// Root of the objects behind the renderer's opaque device handles. Every one
// is registered with NGLObjMgr and destroyed only through its ReleaseObject,
// after the renderer has deleted the GL object it names.

#include <cstdint>

class NGLObject
{
public:
    NGLObject() = default;
    explicit NGLObject(uint32_t name) : glName(name) {}
    virtual ~NGLObject() = default;
    NGLObject(const NGLObject&) = delete;
    NGLObject& operator=(const NGLObject&) = delete;

    uint32_t glName = 0; // 0 when the kind has no GL object
};

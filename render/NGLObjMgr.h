#pragma once
// The registry of every device handle the renderer has made, in creation
// order. A handle is destroyed only by ReleaseObject.

#include "core/NUtilVector.h"

class NGLObject;

class NGLObjMgr
{
public:
    static NGLObjMgr* Instance;
    // The registry, created empty on first use.
    static NGLObjMgr* GetInstance();
    // Deletes the registry (not the handles still listed).
    static void DestroyInstance();

    NGLObjMgr() = default;
    ~NGLObjMgr();
    NGLObjMgr(const NGLObjMgr&) = delete;
    NGLObjMgr& operator=(const NGLObjMgr&) = delete;

    // Lists a new handle.
    void Register(NGLObject* object);
    // Removes the handle's first entry (if any) and deletes the handle. It
    // never touches GL: the renderer deletes the GL object first.
    void ReleaseObject(NGLObject* object);

    NUtilVector<NGLObject*> objects;
};

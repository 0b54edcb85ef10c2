/*
 * Makes the registry singleton on first use. ReleaseObject unlists a handle by linear search, then
 * deletes it.
 */
#include "render/NGLObjMgr.h"

#include "render/NGLObject.h"

NGLObjMgr* NGLObjMgr::Instance = nullptr;

NGLObjMgr* NGLObjMgr::GetInstance()
{
    if (!Instance)
        Instance = new NGLObjMgr();
    return Instance;
}

void NGLObjMgr::DestroyInstance()
{
    delete Instance;
    Instance = nullptr;
}

NGLObjMgr::~NGLObjMgr()
{
    // A registry deleted directly clears the static pointer, so GetInstance makes a new one.
    if (Instance == this)
        Instance = nullptr;
}

void NGLObjMgr::Register(NGLObject* object)
{
    objects.push(object);
}

void NGLObjMgr::ReleaseObject(NGLObject* object)
{
    const int32_t index = objects.find(object);
    if (index >= 0)
        objects.erase(uint32_t(index), 1);
    delete object;
}

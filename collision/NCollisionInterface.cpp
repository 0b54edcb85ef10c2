/*
 * Ties a primitive's lifetime to its world entry: added on construction, removed on destruction.
 */
#include "collision/NCollisionInterface.h"

#include "collision/NGameOctree.h"

NCollisionInterface::NCollisionInterface()
{
    NGameOctree::GetInstance()->AddNewCollision(this);
}

NCollisionInterface::~NCollisionInterface()
{
    NGameOctree::GetInstance()->RemoveCollision(this);
}

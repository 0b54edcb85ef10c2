/*
 * Keeps every live GameSprite in an intrusive doubly linked list headed by first, which the two
 * Forget functions walk to drop references to a template or material about to be deleted.
 */
#include "game/GameSprite.h"

#include "render/NRenderable.h"

GameSprite* GameSprite::first = nullptr;

GameSprite::GameSprite()
{
    // Each new sprite is pushed at the front, so the list runs newest first.
    next = first;
    if (first != nullptr)
        first->previous = this;
    first = this;
}

GameSprite::~GameSprite()
{
    // A sprite with no previous is the head, so the head moves on to its next.
    if (previous != nullptr)
        previous->next = next;
    else
        first = next;
    if (next != nullptr)
        next->previous = previous;
}

void GameSprite::ForgetMaterial(const NMaterialInterface* material)
{
    if (material == nullptr)
        return;
    for (GameSprite* sprite = first; sprite != nullptr; sprite = sprite->next)
    {
        if (sprite->material == material)
            sprite->material = nullptr;
    }
}

void GameSprite::ForgetTemplate(const NRenderable* renderable)
{
    if (renderable == nullptr)
        return;
    for (GameSprite* sprite = first; sprite != nullptr; sprite = sprite->next)
    {
        if (sprite->GetTemplate() == renderable)
            sprite->SetTemplate(nullptr);
    }
}

int GameSprite::LiveCount()
{
    int count = 0;
    for (const GameSprite* sprite = first; sprite != nullptr; sprite = sprite->next)
        ++count;
    return count;
}

#pragma once
// NDefaultActionCallbacks: the engine's built-in action vocabulary. Every
// action line that definition events and dialogs run is offered to
// DefaultAction, which the gameplay hooks register with the logic applicator
// at start-up as its only action callback. The line's first token picks a
// handler; the handler reads the rest of the line and acts on variables,
// components and entities.
//
// Token conventions shared by the handlers: the entity word is token 1,
// resolved through the logic core (Self, Other, Player, World, ...); the
// component acted on is that entity's component of the handler's class; an
// operand is read as a literal or variable through the logic core; names
// (variables, timers, animations) are interned without case and verbs are
// compared ignoring case. A handler does nothing when the line lacks a token
// it needs, the word names no entity or the entity lacks the component.
//
// A handler may set off further logic (a script function, an event raised by
// the component it calls, a build that runs scripts); whatever it still needs
// afterwards it copies first and finds again by handle. Main thread only.

#include "core/NHandle.h"
#include "core/NHashedString.h"
#include "core/NString.h"
#include "core/NUtilMap.h"
#include "core/NUtilVector.h"

class NDefaultActionCallbacks
{
public:
    using Handler = void (*)(const NUtilVector<NString>& tokens, NHandle self, NHandle other);

    // Action tag (interned without case) to handler; filled by the first
    // action run and kept until exit.
    static NUtilMap<Handler, NHashedString> TagMap;

    // The definition that "spawn" builds its coins from.
    static constexpr const char* CoinDefinition = "Coin.ndd";
    // How many coins one "spawn" builds.
    static constexpr int CoinsPerSpawn = 3;
    // The volume "initdialog" plays "Throw" at.
    static constexpr float DialogThrowVolume = 0.45f;

    // The action callback: runs the tag's handler and answers true, or false
    // for a tag the table does not hold.
    static bool DefaultAction(const NHashedString& tag, const NUtilVector<NString>& tokens, NHandle self,
                              NHandle other);
    // Fills TagMap when it is empty; a filled table is left alone.
    static void TryInitMap();
    // Empties TagMap so that the next action fills it afresh (tests).
    static void ResetMap();

    // "add"/"inc ENTITY NAME VALUE": an existing variable grows by the value.
    static void Act_Inc(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "sub"/"dec ENTITY NAME VALUE": an existing variable shrinks by the value.
    static void Act_Dec(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "cs"/"set ENTITY NAME VALUE": the variable, created when missing, takes the value.
    static void Act_CS(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "init ENTITY NAME VALUE": creates and sets a missing variable only.
    static void Act_Init(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "clear ENTITY": removes every variable.
    static void Act_Clear(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "damage ENTITY [AMOUNT]": hits the health component, without attacker.
    static void Act_Damage(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "delete ENTITY [perm...]": asks the delete component to delete the entity.
    static void Act_Delete(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "pickup": self's item is picked up by the other entity.
    static void Act_Pickup(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "initdialog [ENTITY]": self's dialog provider starts a conversation shown
    // by the named entity's dialog consumer (the other party's without a word).
    static void Act_InitDialog(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "spawn": throws three coins out of self.
    static void Act_Spawn(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "rest": settles self, unless the other party is a collision primitive
    // whose filter type lacks bit 0x80.
    static void Act_Rest(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "run"/"runscript"/"runfunction ENTITY FUNCTION": runs the script's
    // functions of that name.
    static void Act_RunFunction(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "timer ENTITY VERB TIMER": start, restart, stop, reset or pause.
    static void Act_Timer(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "anim ENTITY play ANIMATION".
    static void Act_Anim(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "render ENTITY enable|disable": shows or hides the renderables.
    static void Act_Render(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "collision ENTITY enable|disable".
    static void Act_Collision(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "initphysics ENTITY": a single jump 32 high reached in 0.3 s.
    static void Act_InitPhysics(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "respawn ENTITY": rebuilds the entity from its definition.
    static void Act_Respawn(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
    // "checkpoint ENTITY": the entity's checkpoint is reached by self.
    static void Act_Checkpoint(const NUtilVector<NString>& tokens, NHandle self, NHandle other);
};

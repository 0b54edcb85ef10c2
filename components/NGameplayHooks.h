#pragma once
// NGameplayHooks: what the gameplay components serve to the layers below
// through their hooks: the script's and the respawn record's parts of
// finishing a build (NEntityFactory::ScriptPostSerial and RespawnRecord), the
// allegiance lookup of the logic's "Enemy" and "Friend" (NLogicCore::
// AllegianceLookup), the definitions' creation tags and the logic's action
// vocabulary (NDefaultCreationCallbacks, NDefaultActionCallbacks), the collect flags of its collection rule (NLogicCore::
// CollectLookup), and the reset of the spawners' run-wide count for a new
// game. The program's game object calls Register once; the application then
// installs the hooks at start-up, removes them at shutdown and resets for
// every new game.

class NGameplayHooks
{
public:
    // Points the application's gameplay start-up, shutdown and new-game hooks here.
    static void Register();
    // Installs the entity factory's script and respawn steps, the logic's
    // allegiance and collect lookups, and the engine's creation and action
    // callbacks (each once, however often this runs).
    static void Install();
    // Takes out what Install put in (and nothing another installed).
    static void Remove();
    // A new run: the spawners' shared count starts again.
    static void NewGame();
};

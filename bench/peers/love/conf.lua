-- The peer engine's window for the start-up measurement: the size the game
-- opens, windowed, without vertical sync, and only the modules it draws with.
function love.conf(t)
    t.window.title = "Peer"
    t.window.width = 1280
    t.window.height = 720
    t.window.vsync = 0
    t.window.depth = 24
    t.window.stencil = 8
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
    t.modules.video = false
end

-- Draws a filled rectangle every frame; the swap probe ends the process.
function love.draw()
    love.graphics.setColor(0.2, 0.6, 1.0)
    love.graphics.rectangle("fill", 100, 100, 400, 300)
end

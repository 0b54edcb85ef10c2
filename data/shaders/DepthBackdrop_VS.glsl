#version 110
// The quad is already in clip space at the far end of the engine's 0..1
// depth range; like every 3D shader, map that range onto GL's -w..w.
attribute vec3 inPos;

void main()
{
    gl_Position = vec4(inPos.xy, 2.0 * inPos.z - 1.0, 1.0);
}

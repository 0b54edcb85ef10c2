#version 110
// Phosphor persistence: the new frame, or the previous composite faded a
// little, whichever is brighter, so moving bright pixels leave a short trail.
//
// The composite frames hold eight bits a channel. Faded and rounded back to
// a level, a low level would come back as itself (0.55 x 1 rounds to 1) and
// the trail would never go out; every faded level therefore ends at least
// one level below the one it came from, and everything else keeps its
// rounded fade.
uniform sampler2D curFrameMap;
uniform sampler2D prevFrameMap;

varying vec2 texCoord;

void main()
{
    vec3 current = floor(texture2D(curFrameMap, texCoord).rgb * 255.0 + 0.5);
    vec3 previous = floor(texture2D(prevFrameMap, texCoord).rgb * 255.0 + 0.5);
    vec3 faded = max(min(floor(previous * 0.55 + 0.5), previous - 1.0), 0.0);
    // A quarter level above the level itself: the store gives that level
    // whether it rounds or truncates.
    gl_FragColor = vec4((max(current, faded) + 0.25) / 255.0, 1.0);
}

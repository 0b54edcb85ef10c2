#version 110
// Phosphor persistence: the new frame, or the previous composite faded a
// little, whichever is brighter, so moving bright pixels leave a short trail.
uniform sampler2D curFrameMap;
uniform sampler2D prevFrameMap;

varying vec2 texCoord;

void main()
{
    vec3 current = texture2D(curFrameMap, texCoord).rgb;
    vec3 previous = texture2D(prevFrameMap, texCoord).rgb;
    gl_FragColor = vec4(max(current, previous * 0.55), 1.0);
}

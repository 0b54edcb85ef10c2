#version 110
// The plain path's picture: the clean frame scaled about the window's centre
// by the overscan setting ("overscan" is its inverse), black wherever the
// frame does not reach. The quad covers the whole window, so that nothing
// drawn there before shows around a frame smaller than the window.
uniform sampler2D PICTURE;
uniform float overscan;

varying vec2 texCoord;

void main()
{
    vec2 uv = (texCoord - 0.5) * overscan + 0.5;
    float inside = step(0.0, uv.x) * step(uv.x, 1.0) * step(0.0, uv.y) * step(uv.y, 1.0);
    gl_FragColor = vec4(texture2D(PICTURE, uv).rgb * inside, 1.0);
}

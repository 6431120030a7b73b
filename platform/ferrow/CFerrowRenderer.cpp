// GLEW must come before any other GL header.
#include <GL/glew.h>

#include "CFerrowRenderer.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The corners come from gl_VertexID alone, so no vertex buffer is needed: ids 0 to 3 give (0,0),
// (1,0), (0,1), (1,1), which become (-1,-1), (1,-1), (-1,1), (1,1) and fill the current viewport
// as a triangle strip.
const char* const kVertexShader = R"(#version 130
void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Each fragment of a pane becomes a world direction, then a camera direction by the mount, then a point
// of the lens circle; the picture there is converted from full-range BT.601 YUV.
const char* const kFragmentShader = R"(#version 130
uniform sampler2D texY;
uniform sampler2D texU;
uniform sampler2D texV;
uniform bool hasPicture;
uniform vec2 picSize;
uniform vec3 lens;
uniform int mount;
uniform float viewHeight;
uniform vec4 pane;
uniform int kind;
uniform int radial;
uniform float yaw;
uniform float tilt;
uniform float zoom;
uniform float span;
uniform vec2 elevation;
uniform int rectCount;
uniform vec4 rects[6];
out vec4 fragColor;

const float PI = 3.14159265358979;

vec3 toCamera(vec3 d)
{
    if (mount == 0) return vec3(d.x, -d.z, d.y);
    if (mount == 2) return vec3(-d.x, -d.y, d.z);
    if (mount == 3) return vec3(d.x, d.z, -d.y);
    return d;
}

void main()
{
    vec2 p = vec2(gl_FragCoord.x, viewHeight - gl_FragCoord.y) - pane.xy;
    vec3 cam;
    if (kind == 0) {
        float m = min(pane.z, pane.w) * 0.5;
        vec2 q = (p - pane.zw * 0.5) / m;
        float rho = length(q) / zoom;
        if (rho > 1.0) { fragColor = vec4(0.0, 0.0, 0.0, 1.0); return; }
        float theta = radial == 0 ? rho * PI * 0.5 : (radial == 1 ? asin(rho) : 2.0 * atan(rho));
        float phi = (length(q) > 0.0 ? atan(q.y, q.x) : 0.0) - yaw;
        cam = vec3(sin(theta) * cos(phi), sin(theta) * sin(phi), cos(theta));
    } else {
        vec3 world;
        if (kind == 1) {
            float t = tan(PI * 0.25 / zoom);
            vec2 uv = (p - pane.zw * 0.5) / (pane.zw * 0.5);
            vec3 d = normalize(vec3(uv.x * t, uv.y * t * pane.w / pane.z, 1.0));
            vec3 pitched = vec3(d.x, d.y * cos(tilt) + d.z * sin(tilt), -d.y * sin(tilt) + d.z * cos(tilt));
            world = vec3(pitched.x * cos(yaw) + pitched.z * sin(yaw), pitched.y,
                         -pitched.x * sin(yaw) + pitched.z * cos(yaw));
        } else {
            float b = yaw + (p.x / pane.z - 0.5) * span;
            float e = mix(elevation.x, elevation.y, p.y / pane.w);
            world = vec3(sin(b) * cos(e), sin(e), cos(b) * cos(e));
        }
        cam = toCamera(world);
    }
    float theta = acos(clamp(cam.z, -1.0, 1.0));
    if (!hasPicture || theta > PI * 0.5) { fragColor = vec4(0.0, 0.0, 0.0, 1.0); return; }
    float r = lens.z * theta / (PI * 0.5);
    vec2 s = lens.xy;
    if (r > 0.0)
        s += r * normalize(cam.xy);
    for (int i = 0; i < rectCount; ++i) {
        vec4 o = rects[i] + vec4(-1.0, -1.0, 1.0, 1.0);
        vec4 n = rects[i] + vec4(1.0, 1.0, -1.0, -1.0);
        bool inOuter = s.x >= o.x && s.x <= o.z && s.y >= o.y && s.y <= o.w;
        bool inInner = s.x > n.x && s.x < n.z && s.y > n.y && s.y < n.w;
        if (inOuter && !inInner) { fragColor = vec4(1.0, 0.0, 0.0, 1.0); return; }
    }
    vec2 tc = s / picSize;
    float y = texture(texY, tc).r;
    float u = texture(texU, tc).r - 128.0 / 255.0;
    float v = texture(texV, tc).r - 128.0 / 255.0;
    fragColor = vec4(clamp(vec3(y + 1.402 * v, y - 0.344136 * u - 0.714136 * v, y + 1.772 * u), 0.0, 1.0), 1.0);
}
)";

// Returns 0 on a compile error, after printing the driver's log and deleting the shader, so the
// caller has nothing left to free for it.
GLuint Compile(GLenum type, const char* szSource)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &szSource, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "Ferrow: shader: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// A name that is not an active uniform gives -1, which the glUniform calls silently ignore, so a
// misspelt name raises no GL error.
GLint Uniform(GLuint program, const char* szName)
{
    return glGetUniformLocation(program, szName);
}

} // namespace

// Builds the GL objects once. m_nProgram doubles as the ready flag that Draw and Release test, so
// it is set only after a successful link; a failed call keeps nothing and can be repeated.
bool CFerrowRenderer::Prepare()
{
    if (m_nProgram)
        return true;
    // GLSL 1.30, vertex array objects and GL_R8 belong to GL 3.0. GLEW sets this flag in glewInit,
    // which must have run first.
    if (!GLEW_VERSION_3_0)
        return false;
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        // Deleting shader 0 is a no-op, so this frees whichever of the two did compile.
        glDeleteShader(vs);
        glDeleteShader(fs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // An output binding takes effect at link time, so it has to come before glLinkProgram.
    glBindFragDataLocation(program, 0, "fragColor");
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteProgram(program);
        return false;
    }
    m_nProgram = program;
    glGenVertexArrays(1, &m_nVertexArray);
    glGenTextures(3, m_textures);
    for (const GLuint texture : m_textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter expects mipmaps; as only level 0 is uploaded, the texture
        // would be incomplete without this.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

// Splits the planar buffer into Y, U and V textures, with the chroma sizes rounded up. A 5x3
// picture has 15 Y bytes, then 3x2 U bytes from offset 15 and 3x2 V bytes from offset 21, 27 in
// all; SetPicture guarantees that length.
void CFerrowRenderer::Upload(const FerrowFrame& frame)
{
    const int w = frame.nPicWidth, h = frame.nPicHeight;
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    const uint8_t* planes[3] = {frame.yuv.data(), frame.yuv.data() + w * h,
                                frame.yuv.data() + w * h + cw * ch};
    const int widths[3] = {w, cw, cw};
    const int heights[3] = {h, ch, ch};
    // Rows are packed without padding. The default alignment of 4 would read a 5-byte row as 8
    // bytes and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 3; ++i) {
        glBindTexture(GL_TEXTURE_2D, m_textures[i]);
        // Storage is specified anew each time, so the picture size may change between uploads.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, widths[i], heights[i], 0, GL_RED, GL_UNSIGNED_BYTE, planes[i]);
    }
    m_bHasPicture = true;
}

// Uploads a new picture if there is one, sets the uniforms shared by the whole frame, then draws
// one quad per pane. Without a new picture the textures from the last upload are drawn again, so
// pan and zoom need no fresh pixels.
bool CFerrowRenderer::Draw(const FerrowFrame& frame)
{
    if (!m_nProgram || frame.nWidth <= 0 || frame.nHeight <= 0)
        return false;
    if (frame.bNewPicture)
        Upload(frame);
    glUseProgram(m_nProgram);
    glBindVertexArray(m_nVertexArray);
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, m_textures[i]);
    }
    // Samplers take texture unit numbers, not texture names; these match the units bound in the
    // loop above.
    glUniform1i(Uniform(m_nProgram, "texY"), 0);
    glUniform1i(Uniform(m_nProgram, "texU"), 1);
    glUniform1i(Uniform(m_nProgram, "texV"), 2);
    // Until the first upload the shader paints black instead of sampling textures that have no
    // image.
    glUniform1i(Uniform(m_nProgram, "hasPicture"), m_bHasPicture ? 1 : 0);
    glUniform2f(Uniform(m_nProgram, "picSize"), float(frame.nPicWidth), float(frame.nPicHeight));
    glUniform3f(Uniform(m_nProgram, "lens"), frame.lens[0], frame.lens[1], frame.lens[2]);
    glUniform1i(Uniform(m_nProgram, "mount"), frame.nMount);
    glUniform1f(Uniform(m_nProgram, "viewHeight"), float(frame.nHeight));
    glUniform1f(Uniform(m_nProgram, "tilt"), frame.fTilt);
    glUniform1f(Uniform(m_nProgram, "zoom"), frame.fZoom);
    // kMaxRects must not exceed the six slots of the shader's rects array.
    const int rectCount = int(std::min<std::size_t>(frame.rects.size(), CFerrowView::kMaxRects));
    glUniform1i(Uniform(m_nProgram, "rectCount"), rectCount);
    // An empty vector has no element 0 to take the address of.
    if (rectCount > 0)
        glUniform4fv(Uniform(m_nProgram, "rects"), rectCount, frame.rects[0].data());
    for (const FerrowPane& pane : frame.panes) {
        // Panes count y from the top, GL from the bottom. In a view 600 high, a pane with y 0 and
        // h 300 gets a viewport starting at 300; the shader undoes the same flip through
        // viewHeight.
        glViewport(pane.x, frame.nHeight - pane.y - pane.h, pane.w, pane.h);
        glUniform4f(Uniform(m_nProgram, "pane"), float(pane.x), float(pane.y), float(pane.w), float(pane.h));
        glUniform1i(Uniform(m_nProgram, "kind"), pane.nKind);
        glUniform1i(Uniform(m_nProgram, "radial"), pane.nRadial);
        glUniform1f(Uniform(m_nProgram, "yaw"), pane.fYaw);
        glUniform1f(Uniform(m_nProgram, "span"), pane.fSpan);
        glUniform2f(Uniform(m_nProgram, "elevation"), pane.fElevTop, pane.fElevBottom);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glViewport(0, 0, frame.nWidth, frame.nHeight);
    return true;
}

// Needs the context that owns the objects to be current. A second call does nothing, and clearing
// m_nProgram lets Prepare build everything again.
void CFerrowRenderer::Release()
{
    if (!m_nProgram)
        return;
    glDeleteTextures(3, m_textures);
    glDeleteVertexArrays(1, &m_nVertexArray);
    glDeleteProgram(m_nProgram);
    m_nProgram = 0;
    m_nVertexArray = 0;
    // The pixels went with the textures, so drawing stays black after a new Prepare until another
    // picture is uploaded.
    m_bHasPicture = false;
}

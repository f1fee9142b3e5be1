/*
 * Draws an uploaded image as a screen-space rectangle over whatever the window already shows.
 * CreateGlOverlay needs a current context; it builds one program, an empty vertex array and one
 * texture, and fixes the program's sampler to unit 7 once. DrawOverlayImage then re-uploads the
 * pixels on every call, draws a four-vertex strip whose corners the vertex shader derives from
 * gl_VertexID, and rebinds the program, vertex array, active unit and viewport it changed. Destroy
 * is the unique_ptr's deleter and frees whichever GL objects were created.
 */
#include "platform/graphics/gl_overlay.h"

#include <string>

#include "platform/graphics/gl_api.h"
#include "platform/graphics/gl_platform.h"
#include "platform/graphics_device.h"

// Zero names mean not created, which Destroy skips; the uniform locations stay -1 until
// CreateGlOverlay looks them up.
struct GlOverlay {
    GLuint program = 0, vao = 0, texture = 0;
    GLint rect = -1, image = -1;
};

namespace {

// Texture unit 7: the graphics device binds its own on units 0..2 only.
constexpr int kOverlayUnit = 7;

// Vertices 0, 1, 2, 3 give corners (0,0), (1,0), (0,1), (1,1), so the strip forms two triangles
// with no vertex buffers; there is no version line because Compile prepends kGlslHeader.
const char* kVertex = R"(uniform vec4 uRect;  // x0, y0, x1, y1 in clip space
out vec2 vUv;
void main() {
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    vUv = corner;
    gl_Position = vec4(mix(uRect.xy, uRect.zw, corner), 0.0, 1.0);
}
)";

const char* kFragment = R"(uniform sampler2D uImage;
in vec2 vUv;
out vec4 colour;
void main() { colour = texture(uImage, vUv); }
)";

// Compile status is never queried, and the concatenated string only has to outlive glShaderSource.
GLuint Compile(GLenum type, const char* body) {
    const std::string source = std::string(kGlslHeader) + body;
    const char* text = source.c_str();
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// Accepts null and deletes only the GL objects whose names are nonzero, then the struct.
void Destroy(GlOverlay* o) {
    if (!o) return;
    if (o->program) glDeleteProgram(o->program);
    if (o->vao) glDeleteVertexArrays(1, &o->vao);
    if (o->texture) glDeleteTextures(1, &o->texture);
    delete o;
}

}  // namespace

std::unique_ptr<GlOverlay, void (*)(GlOverlay*)> CreateGlOverlay() {
    std::unique_ptr<GlOverlay, void (*)(GlOverlay*)> o(new GlOverlay, Destroy);
    // glUniform1i writes to the bound program, so the caller's program is saved here and rebound
    // once the sampler is set.
    GLint savedProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &savedProgram);
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    o->program = glCreateProgram();
    glAttachShader(o->program, vs);
    glAttachShader(o->program, fs);
    glLinkProgram(o->program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    o->rect = glGetUniformLocation(o->program, "uRect");
    o->image = glGetUniformLocation(o->program, "uImage");
    glUseProgram(o->program);
    // The sampler binding is program state, so it is set once and each draw only binds the texture
    // on that unit.
    glUniform1i(o->image, kOverlayUnit);
    glUseProgram(static_cast<GLuint>(savedProgram));
    glGenVertexArrays(1, &o->vao);
    glGenTextures(1, &o->texture);
    return o;
}

void ClearOverlayWindow() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

void DrawOverlayImage(GlOverlay& o, int windowWidth, int windowHeight, const uint32_t* argb, int width, int height,
                      const OverlayRect& to) {
    // An empty window, an empty image or null pixels draws nothing and changes no state.
    if (windowWidth <= 0 || windowHeight <= 0 || width <= 0 || height <= 0 || !argb) return;
    GLint savedProgram = 0, savedVao = 0, savedUnit = 0, viewport[4] = {};
    glGetIntegerv(GL_CURRENT_PROGRAM, &savedProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &savedVao);
    // The query yields a GL_TEXTUREi enum, so it can go straight back into glActiveTexture.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &savedUnit);
    glGetIntegerv(GL_VIEWPORT, viewport);

    glActiveTexture(GL_TEXTURE0 + kOverlayUnit);
    glBindTexture(GL_TEXTURE_2D, o.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Level 0 is respecified on every call, so the image size may change between draws.
    TexImageBgra(width, height, reinterpret_cast<const uint8_t*>(argb));

    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    SetPolygonFill(gfx::FILL_Solid);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(o.program);
    // Image row 0 (texture v = 0) at the top of the rectangle.
    const float x0 = 2.0f * to.x / windowWidth - 1.0f, x1 = 2.0f * (to.x + to.width) / windowWidth - 1.0f;
    // Example: window 800x600 and to = (100, 0, 200, 150) give x0 = -0.75, x1 = -0.25, y0 = 1 (top
    // edge), y1 = 0.5.
    const float y0 = 1.0f - 2.0f * to.y / windowHeight, y1 = 1.0f - 2.0f * (to.y + to.height) / windowHeight;
    glUniform4f(o.rect, x0, y0, x1, y1);
    glBindVertexArray(o.vao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    // The device sets its raster states before each draw; these it does not.
    glUseProgram(static_cast<GLuint>(savedProgram));
    glBindVertexArray(static_cast<GLuint>(savedVao));
    glActiveTexture(static_cast<GLenum>(savedUnit));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

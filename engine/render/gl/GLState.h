#pragma once
#include <epoxy/gl.h>

namespace engine::gl {

// The bound program and the blend function, so passes do not repeat what is already set.
class GLState {
public:
    void reset() { _program = 0; }
    void useProgram(GLuint id)
    {
        if (_program != id) {
            glUseProgram(id);
            _program = id;
        }
    }
    GLuint program() const { return _program; }
    static void setBlend(bool additive)
    {
        glEnable(GL_BLEND);
        if (additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

private:
    GLuint _program = 0;
};

} // namespace engine::gl

#pragma once
// Extra shader constants a model instance sets on its parts' programs after
// its own ones (a per-instance tint ramp, a dissolve amount). Called on the
// drawing thread from the part callbacks; the patch must outlive the frames
// that name it.
class KyShaderProgram;

class KyShaderPatchIF {
public:
    virtual void apply(KyShaderProgram* program) const = 0;

protected:
    ~KyShaderPatchIF() = default;
};

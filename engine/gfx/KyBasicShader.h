#pragma once
// One basic shader as a debug drawer uses it: its sort material and the
// handles of its transform matrix, its colour and an optional flag constant.
// Not owned: the material and program belong to whoever made them.
class KyGfxSortMaterial;
struct KyColor;
struct KyMatrix;
struct KyShaderConstant;

class KyBasicShader {
public:
    KyBasicShader() = default;
    // Looks the three names up on the material's program (each may be absent).
    KyBasicShader(KyGfxSortMaterial* material, const char* matrixName, const char* colorName, const char* flagName);

    KyGfxSortMaterial* getMaterial() const { return m_material; }

    // Drawing thread: the matrix, the colour as four floats (bytes / 255) and,
    // where the program has the flag constant, the flag as a bool.
    void setConstants(const KyMatrix& modelViewProj, const KyColor& color, bool flag) const;

private:
    KyGfxSortMaterial* m_material = nullptr;
    const KyShaderConstant* m_matrix = nullptr;
    const KyShaderConstant* m_color = nullptr;
    const KyShaderConstant* m_flag = nullptr;
};

#pragma once

#include "CFerrowView.h"

// The GL side of one view. Every call runs on the thread whose context is current.
class CFerrowRenderer
{
public:
    bool Prepare();
    // Draws the frame's panes into the bound framebuffer.
    bool Draw(const FerrowFrame& frame);
    void Release();

private:
    void Upload(const FerrowFrame& frame);

    unsigned int m_nProgram = 0;
    unsigned int m_nVertexArray = 0;
    unsigned int m_textures[3] = {};
    bool m_bHasPicture = false;
};

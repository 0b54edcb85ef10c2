// Writes the engine's mesh content into the folder named by its argument:
// "zrb.m3d", the splash emblem's cube, built by the engine's own shape
// generator and saved through its own mesh writer. Nothing in it depends on
// the time or the machine, so two runs write the same bytes.

#include "render/NM3D.h"
#include "render/NPrimGen.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_meshes FOLDER\n");
        return 2;
    }
    NPrimShape cube;
    NM3DFileInfo info;
    if (!NPrimGen::BuildCube(cube) || !cube.Capture(info))
        return 1;
    const std::string path = std::string(argv[1]) + "/zrb.m3d";
    if (!SaveM3D(path.c_str(), info)) {
        fprintf(stderr, "make_meshes: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

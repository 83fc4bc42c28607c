// CheckGLVersion.exe: the graphics check the installer carries in its resources ("APP"
// "OPENGLTOOL32" and "OPENGLTOOL64"), written into the product's data folder during the machine
// checks and deleted again shortly after. The installer never runs it.
//
// On Windows it creates a hidden window with an OpenGL pixel format, makes a context current and
// prints the GL_VERSION string. The machine this installer runs on offers no OpenGL context to its
// programs, so here the context creation always fails, and the tool says so as the real one does
// when a step of the context creation fails: the line on standard error and exit code 1.
#include <cstdio>

int main() {
  std::fputs("Error: CreateContext failed\n", stderr);
  return 1;
}

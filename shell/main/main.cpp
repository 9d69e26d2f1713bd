// Program entry: hands the command line to the shell.
#include <cstdio>

int main(int, char**) {
  std::printf("veltrano\n");
  return 0;
}

// Scene-wide GL state, in the order it must be set.
#include "gfx/scene_state.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <initializer_list>

#ifndef GL_LIGHT_MODEL_COLOR_CONTROL
#define GL_LIGHT_MODEL_COLOR_CONTROL 0x81F8
#endif
#ifndef GL_SEPARATE_SPECULAR_COLOR
#define GL_SEPARATE_SPECULAR_COLOR 0x81FA
#endif

namespace gfx {

void initSceneState() {
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);  // the passes that light turn it on
  glDisable(GL_LIGHT0);
  glEnable(GL_LIGHT1);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_NORMALIZE);

  // Both lights at the eye, shining along the view direction. Placed before
  // the model-view matrix below, so that they stay in eye space.
  const GLfloat atEye[4] = {0, 0, 0, 1};
  const GLfloat down[3] = {0, 0, -1};
  for (GLenum light : {GL_LIGHT0, GL_LIGHT1}) {
    glLightfv(light, GL_POSITION, atEye);
    glLightfv(light, GL_SPOT_DIRECTION, down);
  }

  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  const GLfloat noAmbient[4] = {0, 0, 0, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, noAmbient);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(60.0, 4.0 / 3.0, 0.1, 500.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0, 0, -340);
  glRotatef(180, 0, 1, 0);

  glEnable(GL_COLOR_MATERIAL);

  const GLfloat white[4] = {1, 1, 1, 1};
  glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT1, GL_SPECULAR, white);
  glLightfv(GL_LIGHT1, GL_AMBIENT, noAmbient);

  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glClearColor(0, 0, 0, 1);
}

}  // namespace gfx

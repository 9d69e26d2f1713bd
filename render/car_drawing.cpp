// The car passes; see car_drawing.h.
//
// Pass order matters: bodies first write depth; the chrome shell adds its
// reflection over the body at equal depth without writing it; tyres write
// depth again; rims blend over the tyres; the helmet is drawn and then
// chromed in place. The light map's brightness under each corner tints the
// wheels and under the centre the helmet, so cars in shade look shaded.
#include "render/car_drawing.h"

#include <GL/gl.h>

#include "anim/frustum.h"
#include "render/car_geometry.h"
#include "render/render_state.h"

namespace render {
namespace {

const anim::Vec3 kAxisX(1, 0, 0);
const anim::Vec3 kAxisY(0, 1, 0);
const anim::Vec3 kAxisZ(0, 0, 1);

void setAmbient(float level) {
  const GLfloat ambient[4] = {level, level, level, 1};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

// The texture matrix of unit 1 (the illumination picture): the body's
// second texture coordinates, turned with the car and scaled, around the
// car's place on the light map.
void loadLightTextureMatrix(const Car& car) {
  selectMatrix(0);
  loadIdentity();
  translate(car.lightCoord);
  scale({0.003f, 0.003f, 1});
  applyOrientation(car.pose.right, car.pose.forward, car.pose.up);
  selectMatrix(1);
}

// A car whose mesh never loaded has list 0, which is no list at all (and an
// error to call).
void callList(GLuint list) {
  if (list != 0) glCallList(list);
}

anim::Vec3 grey(float level) { return {level, level, level}; }

template <typename PerCar>
void forVisibleCars(CarArray& all, PerCar perCar) {
  for (Car& car : all) {
    if (!car.visible) continue;
    pushMatrix();
    applyCarTransform(car, kCarScale);
    perCar(car);
    popMatrix();
  }
}

void drawShadows(CarArray& all, const CarResources& r) {
  r.shadowTexture.bind();
  for (Car& car : all) {
    pushMatrix();
    applyCarTransform(car, kShadowScale);
    setDepthTest(false);
    setBlending(true);
    blendAlpha();
    callList(car.shadowList);
    setBlending(false);
    setDepthTest(true);
    popMatrix();
  }
}

void drawBodies(CarArray& all, const CarResources& r) {
  const GLfloat position[4] = {6000, 6000, 14000, 1};
  const GLfloat direction[3] = {0, 0, -1};
  glLightfv(GL_LIGHT1, GL_POSITION, position);
  glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, direction);
  setLighting(true);
  glEnable(GL_LIGHT1);
  setAmbient(0.2f);
  // The colour feeds the material (colour material): without this the
  // bodies took the last vertex colour of whichever scenery mesh happened
  // to be drawn last, and changed brightness as meshes entered the view.
  colorWhite();
  useTextureUnit(1);
  r.illumination.bind();
  useTextureUnit(0);
  depthFunctionLess();
  forVisibleCars(all, [](Car& car) {
    useTextureUnit(1);
    loadLightTextureMatrix(car);
    useTextureUnit(0);
    car.livery.bind();
    callList(car.bodyList);
  });
}

void drawChrome(CarArray& all, const CarResources& r) {
  setAmbient(0.1f);
  useTextureUnit(0);
  r.environment.bind();
  setCubeReflection(true);
  loadCameraCubeMatrix();
  setBlending(true);
  blendAdditive();
  depthFunctionLessEqual();
  setDepthWrite(false);
  useTextureUnit(1);  // stays active, still holding the illumination picture
  setDecalOffset(true);  // the shell lies a hair above the body
  forVisibleCars(all, [](Car& car) {
    loadLightTextureMatrix(car);
    callList(car.shellList);
  });
  setDecalOffset(false);
  setCubeReflection(false);
}

void drawTyres(CarArray& all, const CarResources& r) {
  setAmbient(0.2f);
  useTextureUnit(0);
  setCubeReflection(false);
  resetTextureUnits();
  resetTextureMatrix();
  setBlending(false);
  setDepthWrite(true);
  depthFunctionLess();
  colorWhite();
  setShininess(10);
  r.tyreTexture.bind();
  const GLuint tyreList = r.tyreList;
  forVisibleCars(all, [tyreList](Car& car) {
    for (int k = 0; k < kWheelCount; ++k) {
      setSpecular(grey(car.cornerLight[k] - 0.5f));
      pushMatrix();
      applyWheelTransform(car, k);
      callList(tyreList);
      popMatrix();
    }
  });
}

void drawRims(CarArray& all, const CarResources& r) {
  setBlending(true);
  blendAlpha();
  depthFunctionLessEqual();
  setDepthWrite(false);
  colorWhite();
  setShininess(6);
  r.rimTexture.bind();
  setDecalOffset(true);  // the rims lie in the tyres' faces
  const GLuint rimList = r.rimList;
  forVisibleCars(all, [rimList](Car& car) {
    for (int k = 0; k < kWheelCount; ++k) {
      pushMatrix();
      colorRgb(grey(car.cornerLight[k]));
      setSpecular(grey(car.cornerLight[k] - 0.9f));
      applyWheelTransform(car, k);
      callList(rimList);
      popMatrix();
    }
  });
  setDecalOffset(false);
}

void drawDrivers(CarArray& all, const CarResources& r) {
  useTextureUnit(1);
  setTextureEnvModulate();
  resetTextureMatrix();
  setShininess(6);
  useTextureUnit(0);
  resetTextureUnits();
  setDepthWrite(true);
  forVisibleCars(all, [&r](Car& car) {
    const float steering = car.pose.value;
    pushMatrix();
    translate(car.driverOffset);
    rotate(kAxisZ, helmetTurnDegrees(steering));
    rotate(kAxisY, helmetLeanDegrees(steering));

    // The painted helmet, tinted by the light under the car.
    car.helmet.bind();
    setSpecular(grey(car.centreLight - 0.5f));
    colorRgb(grey(car.centreLight));
    useTextureUnit(1);
    setTexture2D(false);
    useTextureUnit(0);
    depthFunctionLess();
    callList(r.helmetList);

    // Its chrome: a sphere-mapped reflection added in place, masked by the
    // specular-level picture on unit 1.
    setSpecular({0, 0, 0});
    setBlending(true);
    blendAdditive();
    useTextureUnit(0);
    setSphereMap(true);
    r.chrome.bind();
    useTextureUnit(1);
    r.specularLevel.bind();
    depthFunctionLessEqual();
    setLighting(false);
    callList(r.helmetList);
    setLighting(true);

    popMatrix();
    resetTextureUnits();
    setSphereMap(false);
    setBlending(false);
  });
}

void restoreState() {
  useTextureUnit(1);
  setCubeReflection(false);
  setTextureEnvModulate();
  useTextureUnit(0);
  setLighting(false);
  setBlending(false);
  setDepthWrite(true);
  colorWhite();
  resetTextureUnits();
}

}  // namespace

void applyCarTransform(const Car& car, float scale) {
  translate(car.pose.origin);
  applyOrientation(car.pose.right, car.pose.forward, car.pose.up);
  scaleUniform(scale);
}

void applyWheelTransform(const Car& car, int wheel) {
  const WheelRotation rotation = wheelRotation(wheel, car.pose.value, car.segmentPosition);
  translate(car.wheels[wheel]);
  if (wheel == 0 || wheel == 1) rotate(kAxisZ, rotation.steerDegrees);
  if (rotation.halfTurn) rotate(kAxisZ, 180);
  rotate(kAxisX, rotation.spinDegrees);
}

void Car::prepareFrame() {
  boundsCentre = pose.origin;
  visible = anim::viewFrustum().sphereVisible(boundsCentre, boundsRadius);

  const LightMap& lightMap = carResources().lightMap;
  lightCoord = lightMapCoordinates(pose.origin);
  centreLight = lightMap.brightness(lightCoord.x, lightCoord.y);
  const auto corners = cornerPoints(pose);
  for (int k = 0; k < kWheelCount; ++k) cornerLight[k] = lightMap.brightnessAt(corners[k]);
}

void drawCars() {
  CarArray& all = cars();
  const CarResources& r = carResources();
  drawShadows(all, r);
  drawBodies(all, r);
  drawChrome(all, r);
  drawTyres(all, r);
  drawRims(all, r);
  drawDrivers(all, r);
  restoreState();
}

}  // namespace render

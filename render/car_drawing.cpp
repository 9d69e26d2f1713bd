// The car passes; see car_drawing.h.
//
// Pass order matters: bodies first write depth; the chrome shell adds its
// reflection over the body at equal depth without writing it; tyres write
// depth again; rims blend over the tyres; the helmet is drawn and then
// chromed in place. The light map's brightness under each corner tints the
// wheels and under the centre the helmet, so cars in shade look shaded.
#include "render/car_drawing.h"

#include <GL/gl.h>

#include "anim/camera_director.h"
#include "maths/frustum.h"
#include "render/car_geometry.h"
#include "gfx/pass_timer.h"
#include "gfx/render_state.h"

namespace render {
namespace {

const maths::Vec3 kAxisX(1, 0, 0);
const maths::Vec3 kAxisY(0, 1, 0);
const maths::Vec3 kAxisZ(0, 0, 1);

// The texture matrix of unit 1 (the illumination picture): the body's
// second texture coordinates, turned with the car and scaled, around the
// car's place on the light map.
void loadLightTextureMatrix(const Car& car) {
  gfx::selectMatrix(gfx::MatrixStack::Texture);
  gfx::loadIdentity();
  gfx::translate(car.lightCoord);
  gfx::scale({0.003f, 0.003f, 1});
  gfx::applyOrientation(car.pose.right, car.pose.forward, car.pose.up);
  gfx::selectMatrix(gfx::MatrixStack::ModelView);
}

// A car whose mesh never loaded has list 0, which is no list at all (and an
// error to call).
void callList(GLuint list) {
  if (list != 0) glCallList(list);
}

maths::Vec3 grey(float level) { return {level, level, level}; }

template <typename PerCar>
void forVisibleCars(CarArray& all, PerCar perCar) {
  for (Car& car : all) {
    if (!car.visible) continue;
    gfx::pushMatrix();
    applyCarTransform(car, kCarScale);
    perCar(car);
    gfx::popMatrix();
  }
}

// Chooses each car's level of detail by how large its coarse copies' merge
// cells are on screen (by the projection's vertical scale and the
// viewport's height).
void chooseDetailLevels(CarArray& all) {
  GLfloat projection[16];
  GLint viewport[4];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  const float pixelsAtUnitDistance = 0.5f * projection[5] * static_cast<float>(viewport[3]);
  const maths::Vec3 eye = anim::cameraDirector().position;
  for (Car& car : all) {
    const float distance = maths::length(maths::subtract(car.pose.origin, eye));
    car.pixelsPerUnit = distance > 0 ? pixelsAtUnitDistance / distance : 1e30f;
    car.detailLevel = coarseLevelFor(car.coarseCells, car.coarseLevels, car.pixelsPerUnit);
  }
}

void drawShadows(CarArray& all, const CarResources& r) {
  r.shadowTexture.bind();
  for (Car& car : all) {
    gfx::pushMatrix();
    applyCarTransform(car, kShadowScale);
    gfx::setDepthTest(false);
    gfx::setBlending(true);
    gfx::blendAlpha();
    callList(car.shadowList);
    gfx::setBlending(false);
    gfx::setDepthTest(true);
    gfx::popMatrix();
  }
}

void drawBodies(CarArray& all, const CarResources& r) {
  gfx::placeSpotLight(1, {6000, 6000, 14000}, {0, 0, -1});
  gfx::setLighting(true);
  gfx::setLight(1, true);
  gfx::setAmbientLight(0.2f);
  // The colour feeds the material (colour material): without this the
  // bodies took the last vertex colour of whichever scenery mesh happened
  // to be drawn last, and changed brightness as meshes entered the view.
  gfx::colorWhite();
  gfx::useTextureUnit(1);
  r.illumination.bind();
  gfx::useTextureUnit(0);
  gfx::depthFunctionLess();
  forVisibleCars(all, [](Car& car) {
    gfx::useTextureUnit(1);
    loadLightTextureMatrix(car);
    gfx::useTextureUnit(0);
    car.livery.bind();
    callList(car.detailLevel < 0 ? car.bodyList : car.coarseBodyLists[car.detailLevel]);
  });
}

void drawChrome(CarArray& all, const CarResources& r) {
  gfx::setAmbientLight(0.1f);
  gfx::useTextureUnit(0);
  r.environment.bind();
  gfx::setCubeReflection(true);
  gfx::loadCameraCubeMatrix();
  gfx::setBlending(true);
  gfx::blendAdditive();
  gfx::depthFunctionLessEqual();
  gfx::setDepthWrite(false);
  gfx::useTextureUnit(1);  // stays active, still holding the illumination picture
  gfx::setDecalOffset(true);  // the shell lies a hair above the body
  forVisibleCars(all, [](Car& car) {
    loadLightTextureMatrix(car);
    callList(car.detailLevel < 0 ? car.shellList : car.coarseShellLists[car.detailLevel]);
  });
  gfx::setDecalOffset(false);
  gfx::setCubeReflection(false);
}

void drawTyres(CarArray& all, const CarResources& r) {
  gfx::setAmbientLight(0.2f);
  gfx::useTextureUnit(0);
  gfx::setCubeReflection(false);
  gfx::resetTextureUnits();
  gfx::resetTextureMatrix();
  gfx::setBlending(false);
  gfx::setDepthWrite(true);
  gfx::depthFunctionLess();
  gfx::colorWhite();
  gfx::setShininess(10);
  r.tyreTexture.bind();
  forVisibleCars(all, [&r](Car& car) {
    const GLuint tyreList = r.tyres.listFor(car.pixelsPerUnit, kCarScale);
    for (int k = 0; k < kWheelCount; ++k) {
      gfx::setSpecular(grey(car.cornerLight[k] - 0.5f));
      gfx::pushMatrix();
      applyWheelTransform(car, k);
      callList(tyreList);
      gfx::popMatrix();
    }
  });
}

void drawRims(CarArray& all, const CarResources& r) {
  gfx::setBlending(true);
  gfx::blendAlpha();
  gfx::depthFunctionLessEqual();
  gfx::setDepthWrite(false);
  gfx::colorWhite();
  gfx::setShininess(6);
  r.rimTexture.bind();
  gfx::setDecalOffset(true);  // the rims lie in the tyres' faces
  forVisibleCars(all, [&r](Car& car) {
    const GLuint rimList = r.rims.listFor(car.pixelsPerUnit, kCarScale);
    for (int k = 0; k < kWheelCount; ++k) {
      gfx::pushMatrix();
      gfx::colorRgb(grey(car.cornerLight[k]));
      gfx::setSpecular(grey(car.cornerLight[k] - 0.9f));
      applyWheelTransform(car, k);
      callList(rimList);
      gfx::popMatrix();
    }
  });
  gfx::setDecalOffset(false);
}

void drawDrivers(CarArray& all, const CarResources& r) {
  gfx::useTextureUnit(1);
  gfx::setTextureEnvModulate();
  gfx::resetTextureMatrix();
  gfx::setShininess(6);
  gfx::useTextureUnit(0);
  gfx::resetTextureUnits();
  gfx::setDepthWrite(true);
  forVisibleCars(all, [&r](Car& car) {
    const float steering = car.pose.value;
    const GLuint helmetList = r.helmet.listFor(car.pixelsPerUnit, kCarScale);
    gfx::pushMatrix();
    gfx::translate(car.driverOffset);
    gfx::rotate(kAxisZ, helmetTurnDegrees(steering));
    gfx::rotate(kAxisY, helmetLeanDegrees(steering));

    // The painted helmet, tinted by the light under the car.
    car.helmet.bind();
    gfx::setSpecular(grey(car.centreLight - 0.5f));
    gfx::colorRgb(grey(car.centreLight));
    gfx::useTextureUnit(1);
    gfx::setTexture2D(false);
    gfx::useTextureUnit(0);
    gfx::depthFunctionLess();
    callList(helmetList);

    // Its chrome: a sphere-mapped reflection added in place, masked by the
    // specular-level picture on unit 1.
    gfx::setSpecular({0, 0, 0});
    gfx::setBlending(true);
    gfx::blendAdditive();
    gfx::useTextureUnit(0);
    gfx::setSphereMap(true);
    r.chrome.bind();
    gfx::useTextureUnit(1);
    r.specularLevel.bind();
    gfx::depthFunctionLessEqual();
    gfx::setLighting(false);
    callList(helmetList);
    gfx::setLighting(true);

    gfx::popMatrix();
    gfx::resetTextureUnits();
    gfx::setSphereMap(false);
    gfx::setBlending(false);
  });
}

void restoreState() {
  gfx::useTextureUnit(1);
  gfx::setCubeReflection(false);
  gfx::setTextureEnvModulate();
  gfx::useTextureUnit(0);
  gfx::setLighting(false);
  gfx::setBlending(false);
  gfx::setDepthWrite(true);
  gfx::colorWhite();
  gfx::resetTextureUnits();
}

}  // namespace

void applyCarTransform(const Car& car, float scale) {
  gfx::translate(car.pose.origin);
  gfx::applyOrientation(car.pose.right, car.pose.forward, car.pose.up);
  gfx::scaleUniform(scale);
}

void applyWheelTransform(const Car& car, int wheel) {
  const WheelRotation rotation = wheelRotation(wheel, car.pose.value, car.segmentPosition);
  gfx::translate(car.wheels[wheel]);
  if (wheel == 0 || wheel == 1) gfx::rotate(kAxisZ, rotation.steerDegrees);
  if (rotation.halfTurn) gfx::rotate(kAxisZ, 180);
  gfx::rotate(kAxisX, rotation.spinDegrees);
}

void Car::prepareFrame() {
  boundsCentre = pose.origin;
  visible = maths::viewFrustum().sphereVisible(boundsCentre, boundsRadius);

  const LightMap& lightMap = carResources().lightMap;
  lightCoord = lightMapCoordinates(pose.origin);
  centreLight = lightMap.brightness(lightCoord.x, lightCoord.y);
  const auto corners = cornerPoints(pose);
  for (int k = 0; k < kWheelCount; ++k) cornerLight[k] = lightMap.brightnessAt(corners[k]);
}

void drawCars() {
  CarArray& all = cars();
  const CarResources& r = carResources();
  chooseDetailLevels(all);
  drawShadows(all, r);
  gfx::endPass(gfx::Pass::CarShadows);
  drawBodies(all, r);
  gfx::endPass(gfx::Pass::CarBodies);
  drawChrome(all, r);
  gfx::endPass(gfx::Pass::CarChrome);
  drawTyres(all, r);
  gfx::endPass(gfx::Pass::CarTyres);
  drawRims(all, r);
  gfx::endPass(gfx::Pass::CarRims);
  drawDrivers(all, r);
  restoreState();
  gfx::endPass(gfx::Pass::CarDrivers);
}

}  // namespace render

#pragma once
// Scenes: named builder functions that fill a scene with objects; loaded single or additive,
// synchronously (at the end of the frame) or asynchronously (activation can be held back).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/async_operation.h"
#include "engine/core/signal.h"

namespace eng {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name, int buildIndex = -1) : name_(std::move(name)), build_index_(buildIndex) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return build_index_; }
  bool isLoaded() const { return loaded_; }
  const std::vector<std::unique_ptr<GameObject>>& rootObjects() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  std::string name_;
  int build_index_;
  bool loaded_ = true;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class LoadSceneMode { Single = 0, Additive = 1 };

using SceneBuilder = std::function<void(Scene&)>;

// The scene functions of the current engine.
class SceneManager {
 public:
  static void Register(const std::string& name, SceneBuilder builder);
  static bool IsRegistered(const std::string& name);
  // Build index of a registered scene (registration order), -1 when unknown.
  static int BuildIndexOf(const std::string& name);
  static std::string NameOfBuildIndex(int index);

  // Loads at the end of the current frame.
  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads over a few frames; progress stops at 0.9 while allowSceneActivation is false.
  static AsyncOperationPtr LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static AsyncOperationPtr UnloadSceneAsync(const std::string& name);

  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene* scene);
  static Scene* GetSceneByName(const std::string& name);
  static int sceneCount();  // loaded scenes, the persistent one not counted
  static Scene* GetSceneAt(int index);

  // (previous active scene, or null when it was unloaded; new active scene)
  static Signal<Scene*, Scene*>& activeSceneChanged();
  static Signal<Scene*, LoadSceneMode>& sceneLoaded();
  static Signal<const std::string&>& sceneUnloaded();
};

}  // namespace eng

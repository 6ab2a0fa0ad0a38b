// A model of a run in one of its three states: not asked for, fitted, or
// asked for and not fitted (the power model when the gaugings determine no
// b), with the reason.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace plot {

// As a bool it says whether the model was fitted; * and -> give the fitted
// model, and throw std::bad_optional_access when there is none.
template <typename Model>
class ModelResult {
 public:
  bool asked() const { return asked_; }
  bool fitted() const { return model_.has_value(); }
  bool not_fitted() const { return asked_ && !model_; }
  explicit operator bool() const { return fitted(); }
  const Model& operator*() const { return model_.value(); }
  const Model* operator->() const { return &model_.value(); }

  // One line without a line end; empty unless not_fitted().
  const std::string& reason() const { return reason_; }

  Model& Fit(Model model) {
    asked_ = true;
    reason_.clear();
    return model_.emplace(std::move(model));
  }
  void NotFitted(std::string reason) {
    asked_ = true;
    model_.reset();
    reason_ = std::move(reason);
  }
  // Left out of the run's results as if never asked for: a fit that failed.
  void Forget() { *this = ModelResult(); }

 private:
  bool asked_ = false;
  std::optional<Model> model_;
  std::string reason_;
};

}  // namespace plot

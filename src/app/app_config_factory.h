// The factory pair through which the process makes its configuration object:
// AbstractFactory<I> creates an I; ConcreteFactory<I, Impl> creates an Impl on the heap.
//
//   app::ConcreteFactory<app::IAppConfig, app::NormalAppConfig> factory;
//   std::unique_ptr<app::IAppConfig> config = factory.Create();
//
// Thread: any; the factories hold no state.
#ifndef APP_APP_CONFIG_FACTORY_H_
#define APP_APP_CONFIG_FACTORY_H_

#include <memory>

namespace app {

template <class Interface>
class AbstractFactory {
 public:
  virtual std::unique_ptr<Interface> Create() const = 0;
  virtual ~AbstractFactory() = default;
};

template <class Interface, class Impl>
class ConcreteFactory : public AbstractFactory<Interface> {
 public:
  std::unique_ptr<Interface> Create() const override { return std::make_unique<Impl>(); }
};

}  // namespace app

#endif  // APP_APP_CONFIG_FACTORY_H_

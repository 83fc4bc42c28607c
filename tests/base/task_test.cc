#include "base/task.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/weak_ptr.h"

namespace base {
namespace {

// A shared target that reports its own destruction.
class Counter : public RefCountedThreadSafe<Counter> {
 public:
  explicit Counter(bool* destroyed) : destroyed_(destroyed) {}

  void Add(int amount) { total_ += amount; }
  void Record(const std::string& text) { texts_.push_back(text); }
  void Take(std::unique_ptr<int> value) { total_ += *value; }
  int total() const { return total_; }
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  friend class RefCountedThreadSafe<Counter>;
  ~Counter() { *destroyed_ = true; }

  bool* destroyed_;
  int total_ = 0;
  std::vector<std::string> texts_;
};

// A target owned by the test, reached through weak pointers; it adds into a sum that outlives it.
class Owned {
 public:
  explicit Owned(int* sum = nullptr) : sum_(sum) {}
  void Add(int amount) { *sum_ += amount; }
  WeakPtr<Owned> GetWeakPtr() { return weak_factory_.GetWeakPtr(); }

 private:
  int* sum_;
  WeakPtrFactory<Owned> weak_factory_{this};
};

TEST(TaskTest, RetainedTargetLivesAsLongAsTheTask) {
  bool destroyed = false;
  Counter* counter = new Counter(&destroyed);
  scoped_refptr<Counter> holder(counter);
  Task task = Bind(&Counter::Add, Retained(counter), 5);
  holder.reset();
  EXPECT_FALSE(destroyed) << "the task's reference keeps the target";

  task.Run();
  EXPECT_EQ(counter->total(), 5);
  EXPECT_FALSE(destroyed);

  Task moved = std::move(task);
  EXPECT_FALSE(task);  // NOLINT(bugprone-use-after-move): the moved-from task is empty by contract.
  EXPECT_TRUE(moved);
  moved.Reset();
  EXPECT_TRUE(destroyed) << "dropping the last task releases the target";
}

TEST(TaskTest, ScopedRefptrTargetIsRetained) {
  bool destroyed = false;
  Task task;
  {
    auto counter = MakeRefCounted<Counter>(&destroyed);
    task = Bind(&Counter::Add, counter, 1);
  }
  EXPECT_FALSE(destroyed);
  task = Task();
  EXPECT_TRUE(destroyed);
}

TEST(TaskTest, UnretainedTargetIsNotReferenced) {
  bool destroyed = false;
  scoped_refptr<Counter> counter = MakeRefCounted<Counter>(&destroyed);
  Task task = Bind(&Counter::Add, Unretained(counter.get()), 2);
  EXPECT_TRUE(counter->HasOneRef());
  task.Run();
  EXPECT_EQ(counter->total(), 2);
}

TEST(TaskTest, WeakTargetThatIsGoneMakesTheTaskDoNothing) {
  int sum = 0;
  auto owned = std::make_unique<Owned>(&sum);
  Task live = Bind(&Owned::Add, owned->GetWeakPtr(), 3);
  Task dead = Bind(&Owned::Add, owned->GetWeakPtr(), 100);
  live.Run();
  EXPECT_EQ(sum, 3);

  owned.reset();
  dead.Run();  // Calling into the freed target would also trip the address sanitizer.
  EXPECT_EQ(sum, 3);
}

TEST(TaskTest, WeakPointersInvalidatedByTheFactoryReadNull) {
  Owned owned;
  WeakPtr<Owned> before = owned.GetWeakPtr();
  WeakPtrFactory<Owned> factory(&owned);
  WeakPtr<Owned> first = factory.GetWeakPtr();
  EXPECT_TRUE(factory.HasWeakPtrs());
  factory.InvalidateWeakPtrs();
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_FALSE(factory.HasWeakPtrs());
  EXPECT_EQ(factory.GetWeakPtr().get(), &owned) << "new pointers after an invalidation work again";
  EXPECT_EQ(before.get(), &owned) << "another factory's pointers are unaffected";
}

TEST(TaskTest, ArgumentsAreStoredByValue) {
  bool destroyed = false;
  auto counter = MakeRefCounted<Counter>(&destroyed);
  Task task;
  {
    std::string text = "original";
    char buffer[] = "from a buffer";
    // A const& parameter: the task keeps its own copy, not a reference to `text`.
    task = Bind(&Counter::Record, counter, text);
    text = "changed after binding";
    Task from_buffer = Bind(&Counter::Record, counter, buffer);
    buffer[0] = 'X';  // The char array was converted into a stored std::string at bind time.
    from_buffer.Run();
  }
  task.Run();
  task.Run();  // A copyable argument survives a run: the task may run again.
  EXPECT_EQ(counter->texts(), (std::vector<std::string>{"from a buffer", "original", "original"}));
}

TEST(TaskTest, MoveOnlyArgumentIsMovedIntoTheCall) {
  bool destroyed = false;
  auto counter = MakeRefCounted<Counter>(&destroyed);
  Task task = Bind(&Counter::Take, counter, std::make_unique<int>(42));
  task.Run();
  EXPECT_EQ(counter->total(), 42);
}

int g_function_total = 0;
void AddToTotal(const std::string& text, int times) {
  g_function_total += static_cast<int>(text.size()) * times;
}

TEST(TaskTest, FunctionAndLambdaTasks) {
  g_function_total = 0;
  Task function_task = BindFunction(&AddToTotal, "abcd", 2);
  function_task.Run();
  EXPECT_EQ(g_function_total, 8);

  auto owned_value = std::make_unique<int>(7);
  int seen = 0;
  Task lambda_task = BindLambda([value = std::move(owned_value), &seen] { seen = *value; });
  lambda_task.Run();
  EXPECT_EQ(seen, 7);

  Task empty;
  EXPECT_FALSE(empty);
  empty.Run();  // An empty task does nothing.
}

}  // namespace
}  // namespace base

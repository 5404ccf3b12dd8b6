// MessageBoxA as a <dialog>: a Windows message box's keys (Tab and the arrows
// go round its buttons, Enter and Space press the focused one, Y and N answer
// a Yes/No box, Escape answers OK and does nothing in a Yes/No box), and no
// key of the box reaches the program or the browser.
import { BoxAnswer } from "./protocol.mjs";

// showBox(...): resolves to the answer (a BoxAnswer). `hooks.opened()` runs
// as it opens; `hooks.answering(id)` inside the user's key or click, before
// it closes (where the browser still grants fullscreen).
export function showBox(caption, text, yesNo, warning, hooks) {
  const box = document.getElementById("box");
  const buttons = yesNo ? [["Yes", BoxAnswer.Yes], ["No", BoxAnswer.No]] : [["OK", BoxAnswer.Ok]];
  document.getElementById("box-caption").textContent = caption;
  document.getElementById("box-text").textContent = text;
  box.dataset.icon = warning ? "exclamation" : "question";
  const row = document.getElementById("box-buttons");
  row.textContent = "";
  return new Promise((resolve) => {
    let answered = false;
    function answer(id) {
      if (answered) return;
      answered = true;
      hooks.answering(id);
      box.onkeydown = box.onkeyup = box.oncancel = box.onclose = null;
      if (box.open) box.close();
      resolve(id);
    }
    const elements = buttons.map(([label, id]) => {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = label;
      button.value = String(id);
      button.addEventListener("click", () => answer(id));
      row.appendChild(button);
      return button;
    });
    const focused = () => Math.max(0, elements.indexOf(document.activeElement));
    const move = (by) => elements[(focused() + by + elements.length) % elements.length].focus();
    box.oncancel = (e) => { e.preventDefault(); if (!yesNo) answer(BoxAnswer.Ok); };
    box.onclose = () => { if (!answered) box.showModal(); };
    box.onkeydown = (e) => {
      // The box's keys are not the program's, nor the browser's: they stop here.
      e.stopPropagation();
      const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
      if (e.key === "Tab") {
        e.preventDefault(); // the focus goes round the box's buttons, never out of it
        move(e.shiftKey ? -1 : 1);
      } else if (e.key === "Enter" || e.key === " ") {
        e.preventDefault();
        if (!e.repeat) answer(buttons[focused()][1]);
      } else if (e.key === "Escape") {
        e.preventDefault();
        if (!yesNo) answer(BoxAnswer.Ok);
      } else if (yesNo && (key === "y" || key === "n") && !e.ctrlKey && !e.altKey && !e.metaKey) {
        e.preventDefault();
        answer(key === "y" ? BoxAnswer.Yes : BoxAnswer.No);
      } else if (e.key === "F1" || e.key === "ArrowLeft" || e.key === "ArrowRight") {
        e.preventDefault();
        if (e.key !== "F1") move(e.key === "ArrowLeft" ? -1 : 1);
      }
    };
    box.onkeyup = (e) => { e.stopPropagation(); if (e.key === " ") e.preventDefault(); };
    hooks.opened();
    if (box.showModal) box.showModal(); else box.setAttribute("open", "");
    elements[0].focus();
  });
}

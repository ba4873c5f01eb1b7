// Where the 480 x 320 stage sits on the page: the game keeps its 3:2, scaled uniformly to fit
// the canvas, centred (as the runtime's stage fit does), and a helper that finds the drawn box
// in a screenshot: the part that is not the margins' colour.

export const MARGIN = [0x2b, 0x2d, 0x42];

export async function stageBox(page) {
  const r = await page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return { x: b.left, y: b.top, w: b.width, h: b.height };
  });
  const k = Math.min(r.w / 480, r.h / 320);
  return { x: r.x + (r.w - 480 * k) / 2, y: r.y + (r.h - 320 * k) / 2, w: 480 * k, h: 320 * k, k };
}

export async function stageToPage(page, x, y) {
  const b = await stageBox(page);
  return [b.x + x * b.k, b.y + y * b.k];
}

// The box of everything drawn in something other than the margins' colour, in the screenshot's
// pixels, read by the browser itself from the PNG (a blank page of its own).
export async function drawnBox(browser, png) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (b64, m) => {
      const img = new Image();
      img.src = "data:image/png;base64," + b64;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      let x0 = c.width, y0 = c.height, x1 = -1, y1 = -1;
      for (let y = 0; y < c.height; y++)
        for (let x = 0; x < c.width; x++) {
          const i = (y * c.width + x) * 4;
          if (Math.abs(d[i] - m[0]) + Math.abs(d[i + 1] - m[1]) + Math.abs(d[i + 2] - m[2]) > 12) {
            if (x < x0) x0 = x;
            if (x > x1) x1 = x;
            if (y < y0) y0 = y;
            if (y > y1) y1 = y;
          }
        }
      return { x: x0, y: y0, w: x1 - x0 + 1, h: y1 - y0 + 1, width: c.width, height: c.height };
    }, Buffer.from(png).toString("base64"), MARGIN);
  } finally {
    await page.close();
  }
}
